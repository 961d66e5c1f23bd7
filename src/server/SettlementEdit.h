#pragma once
// A feature's change of one account's server-owned settlement inside the request's transaction: the settlement is
// loaded at the call's time, changed by the feature, stored once under the next revision, and sent back with the
// feature's reply under "tallory" so that the client adopts it before it reads the rest.

#include "base/Json.h"
#include "core/GameState.h"
#include "protocol/Tallory.h"
#include "server/HttpServer.h"
#include "server/settlement/Settlements.h"

#include <SQLiteCpp/Database.h>

#include <string>

namespace server {

class SettlementEdit {
public:
    SettlementEdit(const Settlements& settlements, SQLite::Database& db, int account, double now)
        : settlements_(settlements), db_(db), account_(account), now_(now),
          loaded_(settlements.Load(db, account, now)) {}

    core::GameState& State() { return loaded_.state; }
    const core::GameState& State() const { return loaded_.state; }
    int Revision() const { return loaded_.revision; }

    // Stores the changed state under the next revision (a new settlement is stored first at its own).
    void Commit() {
        if (loaded_.created) settlements_.Save(db_, account_, loaded_.revision, loaded_.state);
        loaded_.created = false;
        ++loaded_.revision;
        loaded_.state.savedUtc = now_;
        settlements_.Save(db_, account_, loaded_.revision, loaded_.state);
    }
    // Stores a new settlement that a read saw first, so that later revisions follow it.
    void Keep() {
        if (!loaded_.created) return;
        settlements_.Save(db_, account_, loaded_.revision, loaded_.state);
        loaded_.created = false;
    }

    protocol::TalloryState020 Tallory() const {
        return *settlements_.Envelope(account_, loaded_.revision, now_, loaded_.state).tallory;
    }

private:
    const Settlements& settlements_;
    SQLite::Database& db_;
    int account_;
    double now_;
    Settlements::Loaded loaded_;
};

// A feature's reply record with the settlement beside its own fields under "tallory".
template <class T>
HttpReply ReplyWithTallory(const T& record, const protocol::TalloryState020& tallory) {
    constexpr base::JsonStyle style{.absent = base::JsonAbsent::Omit};
    std::string json = base::ToJson(record, style);
    while (!json.empty() && json.back() != '}') json.pop_back();
    if (json.empty()) return {500, R"({"ok":false,"error":"The reply could not be written."})"};
    json.pop_back();
    if (json.size() > 1) json += ',';
    json += "\"tallory\":" + base::ToJson(tallory, style) + "}";
    return {200, std::move(json)};
}

}  // namespace server
