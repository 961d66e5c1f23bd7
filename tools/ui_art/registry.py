"""The table of interface pictures: resource path -> function that draws it."""
PICTURES = {}


def picture(path):
    def register(build):
        PICTURES[path] = build
        return build
    return register
