// Any bytes as the body of any server reply are read into the record or refused, never crash, and a record that
// was read writes out as JSON that reads back to the same record. The first byte picks the reply record.

#include "base/Json.h"
#include "protocol/Account.h"
#include "protocol/Avatar.h"
#include "protocol/Campaign.h"
#include "protocol/ChatTranslation.h"
#include "protocol/Climb.h"
#include "protocol/Cloud.h"
#include "protocol/Commerce.h"
#include "protocol/Community.h"
#include "protocol/Feedback.h"
#include "protocol/Frontier.h"
#include "protocol/GuildAdvancement.h"
#include "protocol/Legend.h"
#include "protocol/Pact.h"
#include "protocol/Raid.h"
#include "protocol/Realm.h"
#include "protocol/Safety.h"
#include "protocol/SeasonalEvent.h"
#include "protocol/Sentinel.h"
#include "protocol/WorldBoss.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <tuple>

namespace {

using Replies = std::tuple<protocol::AirshipReply, protocol::AvatarReply, protocol::CampaignReply, protocol::ChatReply,
                           protocol::ClimbReply018, protocol::CommerceReply, protocol::CommunityReply,
                           protocol::CreatureEventReply019, protocol::FeedbackReply, protocol::FrontierReply,
                           protocol::GuildAdvancementReply, protocol::LegendaryReply, protocol::PactReply,
                           protocol::ProgressReply, protocol::RaidReply, protocol::RealmReply,
                           protocol::ResearchReply, protocol::SafetyReply020, protocol::SentinelReply,
                           protocol::TranslationReply, protocol::WorldBossReply>;

// Reads the body, writes the record, reads that text and writes it again; the two texts must
// match. Refused input ends quietly, but text the program wrote itself has to be readable.
template <class T>
void RoundTrip(std::string_view body) {
    const auto first = base::TryFromJson<T>(body);
    if (!first) return;
    const std::string written = base::ToJson(*first);
    const auto second = base::TryFromJson<T>(written);
    // Texts are compared, not records, because the default style writes an absent part with
    // default values. After the second read that part is present, so the records may differ while
    // their texts agree.
    if (!second || base::ToJson(*second) != written) {
        std::fprintf(stderr, "reply fuzz: a record does not read back as it was written:\n%s\n", written.c_str());
        // Aborting is how a fuzz target reports a failure, so the engine keeps the input that
        // caused it.
        std::abort();
    }
}

// Turns a runtime number into a compile-time type. The fold tests every index of the tuple in
// turn, and RoundTrip runs only for the one equal to which, so which must be below the tuple's
// size.
template <std::size_t... I>
void Pick(std::size_t which, std::string_view body, std::index_sequence<I...>) {
    ((which == I ? RoundTrip<std::tuple_element_t<I, Replies>>(body) : void()), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is nothing to pick a record with, and size - 1 below would wrap
    // around.
    if (size < 1) return 0;
    constexpr std::size_t count = std::tuple_size_v<Replies>;
    // The view carries its own length, so the body may contain zero bytes and needs no terminator.
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    // The remainder keeps the index in range: with 21 records, a first byte of 24 gives 3, which
    // is ChatReply. Reordering or extending Replies changes which record a stored input reaches.
    Pick(data[0] % count, body, std::make_index_sequence<count>{});
    return 0;
}
