#pragma once
// The game's root as the clients, the world and the screens see it: the rules engine, the save store and the
// administration layer of the signed-in account (replaced whole on an account change, so holders re-read them and
// keep no reference across a wait), the two gates, notices and saving, and the lookup of a sibling component by
// type. `QuillmoorGame` in app/ derives from it and composes everything.

#include "engine/core/Component.h"

#include <exception>
#include <memory>
#include <string>

namespace core {
class AdminService;
class GameService;
class SaveStore;
}  // namespace core

namespace online {

class ChatClient;
class TrustedClock;
class InterfaceHooks;
class WorldHooks;
class BattleHooks;

class GameHost : public engine::Component {
public:
    // The root, set first thing at start-up; null before and after.
    static GameHost* Instance;

    std::shared_ptr<core::GameService> Game;
    std::shared_ptr<core::SaveStore> Saves;
    std::shared_ptr<core::AdminService> Admin;

    // Siblings reached through the root; attached at start-up and alive as long as it.
    InterfaceHooks* UI = nullptr;
    WorldHooks* World = nullptr;
    BattleHooks* Battle = nullptr;
    ChatClient* Chat = nullptr;
    TrustedClock* Clock = nullptr;

    std::string Toast;      // the notice shown now; empty = none
    std::string SaveError;  // empty = no pending save failure

    virtual bool TestMode() const = 0;
    // The installed version of the game, as the player reads it.
    virtual std::string AppVersion() const { return {}; }
    virtual int AccountId() const = 0;
    // In test mode a review tour plays as account `id` without signing in: the id changes, the state stays.
    // Outside test mode nothing changes.
    virtual void ReviewAccountId(int id) { (void)id; }

    // The save store needs no recovery and, outside test mode, an account and the trusted clock are ready.
    virtual bool CanSave() const = 0;
    // CanSave, no save error and, outside test mode, content, cloud progress and privacy requirements are met.
    virtual bool LoggedIn() const = 0;

    virtual void Save() = 0;
    virtual void Notice(const std::string& text) = 0;
    virtual void ReportSaveFailure(const std::exception& failure) = 0;
    virtual void EnterAccount(int id, bool fresh) = 0;
    virtual void ExitAccount() = 0;
    // Advances the game to trusted time (outside test mode, while logged in).
    virtual void AdvanceClock() = 0;

    // The first sibling component of type T on the root's object, looked up on every call.
    template <class T>
    T* Find() const {
        return GetComponent<T>();
    }
};

}  // namespace online
