#pragma once
// The shared realm map (page "World"): the camera over the realm's tiles, its drag, pinch and wheel input and the
// resolution of taps, the drawing of every layer (ground, territories, settlements, gathering points, the world
// boss, legendary creatures, frontier sites, labels and the squads on the march), the realm HUD with its selection
// cards, and the search tray with the target card. The selection that navigation clears lives in `ui.nav.realm`;
// the rest of the map's state is kept here.

#include "ui/frame/Screen.h"

#include "engine/render/Geometry.h"
#include "ui/realm/RealmArt.h"
#include "ui/widgets/HudLayout.h"

#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class SpriteAtlas;
class Texture;
struct Sprite;
}

namespace engine::gui {
struct Style;
}

namespace protocol {
struct RealmBase;
struct RaidMarch;
struct RealmReply;
}  // namespace protocol

namespace online {
class RealmClient;
class RaidClient;
class WorldBossClient;
class FrontierClient;
class LegendClient;
}  // namespace online

namespace ui {

class TalloryUI;
struct RealmSelection;
class DispatchCard;

// The realm's measures when no realm state says otherwise.
inline constexpr int kRealmSize = 128;
inline constexpr int kRealmLandMin = 16, kRealmLandMax = 110;
inline constexpr float kTileUnits = 48;
inline constexpr float kMinZoom = 0.075f, kMaxZoom = 1.65f;
// A release after a drag this long or longer is no tap.
inline constexpr float kTapDrag = 10;

// Map modes.
enum RealmMode : int { Browse = 0, Teleport = 1, GatheringPoint = 2 };
// Map target kinds.
enum MapTarget : int { NoTarget = -1, FrontierTarget = 0, LegendTarget = 1, PlayerTarget = 2 };

// The name of a settlement split from its guild tag: "Keeper - {UNIT}" is "Keeper" and "{UNIT}".
struct RealmName {
    std::string name, tag;
};
RealmName SplitRealmName(const std::string& name);
// A tile coordinate snapped to the even grid (half to even) and kept within [0, size - 2].
int SnapRealmTile(float q, int size);

class WorldMapScreen final : public Screen {
public:
    explicit WorldMapScreen(TalloryUI& ui);
    ~WorldMapScreen() override;

    void Draw() override { WorldMapPage(); }
    void Step() override {
        AskAfterJump();
        UpdateWorldMapInput();
    }
    bool Covers(float x, float y) const override { return !RealmInputArea({x, y}); }

    // ---- camera, input and taps ------------------------------------------------------------------------------
    void WorldMapPage();
    void UpdateWorldMapInput();
    // A camera that jumped (to the own settlement, a search result, a located site) asks the realm client for the
    // new viewport at once instead of at its next poll.
    void AskAfterJump();
    void ConstrainRealmCamera018();
    void RealmTap(glm::vec2 q);
    bool RealmInputArea(glm::vec2 p) const;
    bool MapCardBlocks(glm::vec2 p) const;
    std::string RealmQuery018() const;
    void RealmCenterOn(int x, int y);
    void FocusGuildBase(bool teleport);
    void CancelRealmPlacement();
    void SelectMapTarget(int kind, int id);
    // Places the camera, at zoom 1 or closer where it can, else a little further out, so that the player's own
    // settlement, with its neighbours where there is room, stands where the map opens on it (`OpeningSpot`).
    void ShowOwnSettlement(const protocol::RealmBase& base);
    // Where on a view `view` large the player's settlement stands when the camera places itself on it: the
    // middle, or where the header, the panel under it, a HUD button (`covered`) or the view's foot would lie over
    // it, the nearest place where none does: its picture and its name plate (`uncovered`) clear of the buttons
    // and the picture with its plate (`whole`) between `top` and `bottom`, all round the settlement's point
    // (0, 0). None where there is no such place.
    static std::optional<glm::vec2> OpeningSpot(glm::vec2 view, const std::vector<engine::Rect>& uncovered,
                                                const engine::Rect& whole, const std::vector<engine::Rect>& covered,
                                                float top, float bottom);
    // The zoom that a crowded view may show the player's settlement at when the map opens, at the least.
    static constexpr float kLeastOpeningZoom = 0.6f;
    // The settlements within this many tiles of the player's own, at most `kNeighbours` of them, are kept in
    // sight as well when the map opens, where the view has room for them.
    static constexpr float kNeighbourhood = 6;
    static constexpr std::size_t kNeighbours = 8;

    float RealmCell() const;
    engine::Rect RealmView() const;
    int RealmSize018() const;
    int RealmLandMin018() const;
    int RealmLandMax018() const;
    glm::vec2 RealmPoint(glm::vec2 q) const;
    glm::vec2 TileUnder(glm::vec2 p) const;
    engine::Rect MapSearchRect() const;
    engine::Rect MapTargetRect() const;
    engine::Rect CampCardRect() const;

    // ---- drawing ---------------------------------------------------------------------------------------------
    void DrawRealmClusters018(const protocol::RealmReply* state);
    void DrawRaidMarches(bool squads);
    void DrawWorldBoss();
    void DrawLegendTargets();
    void DrawFrontierTargets();
    void DrawRealmBaseLabels018(const protocol::RealmReply* state);
    void WorldBossMapButton();
    void RealmLine(const engine::Rect& r, engine::Color colour);
    void RealmOutline(const engine::Rect& r, engine::Color colour, float thickness);
    bool RealmLabelVisible018(float y, float height) const;
    // The foot of the band that map labels keep to: 190 units above the view's foot, or on a view too short for a
    // band there, the top of the HUD's bottom row.
    float LabelBottom() const;
    // A band that holds a settlement whole at zoom 1, its picture and its name plate below it.
    static constexpr float kShortestLabelBand = 2.05f * kTileUnits + 24;
    // The left edge of a label of the given width centred on x, moved inward so it keeps `edge` from both sides
    // of a screen that wide.
    static float LabelLeft(float x, float width, float screenWidth, float edge);
    // A settlement's manor badge moved down, clear of the name plates it would cover (those of the settlements in
    // the row behind it lie across its roof).
    static engine::Rect BelowRibbons(engine::Rect badge, const std::vector<engine::Rect>& ribbons);
    // A settlement's name plate of the given width centred at `at` (its top middle), narrowed to the room that the
    // plates already placed leave beside it in its row; none when the room is narrower than the narrowest plate.
    static std::optional<engine::Rect> PlateBeside(glm::vec2 at, float width, float height, float screenWidth,
                                                   const std::vector<engine::Rect>& placed);
    // A name plate placed beside its neighbours (`PlateBeside`), moved clear of the HUD's buttons (`buttons`, what
    // each covers with its caption): where it stands when none lies on it, else slid sideways by as little as
    // clears them and the plates `placed` before it, still reaching over its settlement's point `anchor` and
    // without leaving the screen, and where that finds no place, narrowed to `tight` round its middle and slid
    // again; none when nothing clears it.
    static std::optional<engine::Rect> PlateClearOfButtons(const engine::Rect& plate, float anchor, float tight,
                                                           float screenWidth, const std::vector<engine::Rect>& buttons,
                                                           const std::vector<engine::Rect>& placed);
    // What the HUD's buttons cover in this pass, captions included, and the panel under the header while it shows.
    std::vector<engine::Rect> ButtonFootprints() const;
    // The name plates and manor badges of the last pass.
    const std::vector<engine::Rect>& NamePlates() const { return namePlates_; }
    // Where a marker's label, the ink `ink` of its texts round the marker's middle `anchor`, goes: where it stands
    // when no HUD button of this pass, settlement plate of the last pass or label placed before it in this pass
    // lies on it, else slid sideways clear of them as a plate slides, still reaching over the marker; none when
    // nothing clears it. Each label placed is recorded for the pass.
    std::optional<engine::Rect> MarkerLabelClear(const engine::Rect& ink, float anchor);
    // The labels of the territories, gathering points, the world boss, legendary creatures, raven-hunt targets and
    // frontier sites of the last pass.
    const std::vector<engine::Rect>& MarkerLabels() const { return markerLabels_; }
    // The marches' countdown bands of the last pass.
    const std::vector<engine::Rect>& CountdownBands() const { return countdownBands_; }
    // The name that a settlement's plate shows, as it was last fitted; empty before it was first drawn.
    std::string ShownPlateName(int settlement) const;
    // Plates and badges keep `kPlateGap` between them, so that neighbours read as two.
    static constexpr float kNarrowestPlate = 60, kPlateGap = 4, kLeastNameSize = 8;
    static constexpr float kScreenEdge = 4, kSideButtons = 70;
    // A march's countdown band.
    static constexpr float kBandWidth = 156, kBandHeight = 24;
    // Where the countdown band of a squad `w` wide at P, walking from a to d, goes: over the squad, under it,
    // beside it, or else over or under a point further along its path or further from the squad, nearest first;
    // each place clear of the
    // rectangles `taken` (the settlements' plates and badges, the bands placed before) and between `top` and
    // `bottom`. None where no place is free.
    static std::optional<engine::Rect> CountdownPlace(glm::vec2 P, glm::vec2 a, glm::vec2 d, float w,
                                                      const std::vector<engine::Rect>& taken, float screenWidth,
                                                      float top, float bottom);
    // The column of the HUD's two zoom buttons, "+" over "−".
    static constexpr engine::Rect kZoomButtons = kRealmZoomButtons;
    // The top of the band that map labels keep to, below the HUD's top strip.
    static constexpr float kLabelTop = 178;
    // The lower edge of the HUD's header (the keeper's level badge), which the settlement card keeps clear of.
    static constexpr float kHeaderBottom = 180;
    // Where the settlement card's pieces go, from its top-left corner. A map too short for the whole card below the
    // header gets the short one: a smaller portrait, tighter rows and the buttons side by side in one row.
    struct CampCardLayout {
        float height = 0;
        bool art = true;  // the card's own art, which rules the rows; else a plain frame
        engine::Rect avatar, close, tile, name, practice, line;
        float nameFit = 0;
        float rowTop = 0, rowPitch = 0, rowHeight = 0, labelSize = 0, valueSize = 0;
        float buttonTop = 0, buttonHeight = 0, buttonPitch = 0;
        int columns = 2;
        bool lineCentred = true;
        // Button slot i of the grid (row by row, `columns` to a row), `span` slots wide.
        engine::Rect Button(int i, float width, int span = 1) const;
    };
    static CampCardLayout FullCampCard(float width);
    static CampCardLayout ShortCampCard(float width);
    // The layout that the card of the current view has.
    CampCardLayout CampCardPieces() const;
    // Whether the view is too short for the whole card below the header.
    bool CampCardShort() const;
    float LabelTextWidth(const std::string& text, float size) const;

    // ---- HUD and cards ---------------------------------------------------------------------------------------
    // Where the HUD's buttons stand in this pass; drawing and the map's input areas both read it.
    RealmHudLayout HudButtons() const;
    RealmHudShape HudShape() const;
    void RealmHud();
    void RealmSelectionCard();
    void CampProfile018(const protocol::RealmBase& base);
    // The pieces of the settlement card in `card`, top to bottom: the tile and the name, the three rows, and the
    // buttons, which give the line under them (empty for none).
    void CampCardHeading(const protocol::RealmBase& base, const engine::Rect& card, const CampCardLayout& layout);
    void CampCardRows(const protocol::RealmBase& base, const engine::Rect& card, const CampCardLayout& layout,
                      bool own, bool guildmate);
    std::string OwnCampButtons(const protocol::RealmBase& base, const engine::Rect& card,
                               const CampCardLayout& layout);
    std::string OtherCampButtons(const protocol::RealmBase& base, const engine::Rect& card,
                                 const CampCardLayout& layout, bool guildmate);
    static engine::Rect CampButton(const engine::Rect& card, const CampCardLayout& layout, int slot, int span);
    void RealmMarchBanner();

    // ---- search and target ------------------------------------------------------------------------------------
    void ToggleMapSearch();
    void MapSearchTray();
    void SteerSearchStrip(const engine::Rect& view, float most);
    void SearchKinds(const engine::Rect& view);
    engine::gui::Style SearchInk() const;
    void LegendSearchNote(float y0);
    void SearchLevel(float y0);
    void SearchMapTarget();
    void MapTargetCard();
    bool TargetPageButton(std::string_view label);
    void MapRaidPicker018();
    void OpenMapRaid018(int player, bool rally);
    void OpenLegend(int creature);
    void OpenFeaturedLegend();

    // Fields of the map that navigation does not clear (the review tours reach some by name).
    int mapTargetId = 0;
    glm::vec2 mapSearchScroll{0, 0};
    bool mapSearchPointer018 = false, mapSearchDragged018 = false;
    glm::vec2 mapSearchStart018{0, 0};
    bool mapRaidRally018 = false;
    float realmDragged = 0;
    // The settlement card that a tap opened in this frame's input step: the markers that the same release lands on
    // come before it, so it takes the pointer only from the next frame.
    bool campCardOpening = false;
    glm::vec2 realmLast{0, 0};
    std::optional<glm::vec2> steppedCentre_;  // the camera's centre at the last input step, while centred
    std::shared_ptr<engine::Texture> realmTerrain, realmGrass, marchDot;
    // The far map's settlement dots, the player's, a guildmate's and another's, side by side.
    std::shared_ptr<engine::Texture> realmDots;
    // The creatures, escorts and dot of the marches in one texture, so that the squads draw in one batch.
    std::unique_ptr<engine::SpriteAtlas> marchArt;
    // The frontier page's choice, which the site markers set too.
    FrontierChoice frontierChoice;

private:
    RealmSelection& Sel() const;
    online::RealmClient* Realm() const;
    online::RaidClient* Raid() const;
    online::WorldBossClient* Boss() const;
    online::FrontierClient* Frontier() const;
    online::LegendClient* Legends() const;
    const protocol::RealmReply* RealmState() const;
    float W() const;
    float H() const;

    void LoadArt();
    void FirstPlacement(const protocol::RealmReply* state);
    void Ground();
    void Territories(const protocol::RealmReply* state);
    void PlacementGrid();
    void Settlements(const protocol::RealmReply* state);
    void GatheringPoints(const protocol::RealmReply* state);
    void SelectedTile();
    void NoRealmPanel();
    void HuntTargets();
    void MarchLine(const protocol::RaidMarch& march, engine::Color colour, glm::vec2 a, glm::vec2 d);
    void MarchSquad(const protocol::RaidMarch& march, engine::Color colour, glm::vec2 a, glm::vec2 d);
    // The rectangle meets a name plate or manor badge of the last pass.
    bool OnNamePlate(const engine::Rect& r) const;
    // The colour of a march by the player's part in it.
    engine::Color MarchColour(const protocol::RaidMarch& march) const;
    bool MarchConcernsPlayer(const protocol::RaidMarch& march) const;
    // A marker may take this GUI event's press: browse mode, no drag, the pointer on the map.
    bool MarkerTapAllowed() const;
    bool BossButtonShowing() const;
    // Where the world boss button would stand, clear of the right column's buttons at their usual places; the
    // HUD's layout moves it where a short view gives those buttons other places.
    engine::Rect BossButtonRect() const;
    bool ShortcutsShow() const;
    // The march banner shows under the header: the player marches, or a march comes for the player.
    bool MarchBannerShows() const;
    // The height of the panel that lies under the header in this pass; 0 without one.
    float TopPanelHeight() const;
    void Shortcuts(const RealmHudLayout& buttons);
    void LateShortcuts(const RealmHudLayout& buttons);
    void ZoomButtons();
    void StatusRibbon();
    void PromptPanel();
    // Seconds until the player's settlement may teleport again; 0 or less once it may.
    double TeleportWait() const;
    // The teleport card names the first thing that keeps the settlement where it is, on its confirm button and in a
    // line of its body that says what to do about it; the line is empty while nothing does.
    const char* TeleportCaption() const;
    std::string TeleportNote() const;
    void PlacementCard();
    void ClearPlacement();
    bool SearchStripTouch();
    void EnsureMarchArt();
    // A picture of a marching squad from the march atlas, fitted and centred in `r` as world::MobileArt::Draw does;
    // one the atlas has no room for draws from its own texture.
    void MarchPicture(const engine::Rect& r, const std::optional<engine::Sprite>& sprite);
    void MarchDot(const engine::Rect& r, engine::Color tint);
    // A bold single-line label with one dark shadow under it: the map draws hundreds of these a frame, so each
    // glyph is drawn twice rather than four times.
    void MapText(const engine::Rect& r, std::string_view text, float size, engine::Color colour);

    // A settlement's name plate: the name split from its guild tag, measured, and shortened to the plate's width.
    // Kept between frames by settlement, since names and plate widths change far less often than frames are drawn.
    struct NamePlate {
        bool laidOut = false;
        std::string source, language;  // what it was laid out from, and at which scale
        float scale = 0;
        std::string name, tag;
        float measured = 0;  // the wider of the name and the tag at their sizes, with the ribbon's margins
        float least = 0;     // the narrowest plate that shows both whole, the name at the least size
        float width = -1;    // the plate width that the shown texts fit
        std::string shownName, shownTag;
        float nameSize = 12;  // the shown name's text size
    };
    NamePlate& NamePlateFor(const protocol::RealmBase& base);
    // A plate's usual width at a tile `cell` units wide, and the narrowest that shows its texts whole.
    struct PlateWidths {
        float usual, tight;
    };
    static PlateWidths WidthsOf(const NamePlate& plate, float cell);
    void FitNamePlate(NamePlate& plate, float width) const;

    // A settlement's plate and manor badge as this pass lays them out.
    struct ShownPlate {
        const protocol::RealmBase* base;
        NamePlate* plate;
        engine::Rect ribbon, marker;
        bool named;
        float centre, tight;  // the plate's middle, and the narrowest width that shows its texts whole
        bool badged = true;   // the badge shows: it lies below the header and no HUD button lies on it
    };
    // The settlements in the order their plates are placed: the selected one, the player's, then list order.
    std::vector<const protocol::RealmBase*> PlateOrder(const protocol::RealmReply& state) const;
    // The plates and badges of the settlements that are labelled, with the plates placed in `ribbons`, clear of
    // the HUD's `buttons`.
    std::vector<ShownPlate> LayPlates(const protocol::RealmReply& state, const std::vector<engine::Rect>& buttons,
                                      std::vector<engine::Rect>& ribbons);
    // The plates in the row of a plate `need` wide at `at` narrow, down to their own texts, to leave it room.
    static void GiveWay(std::vector<ShownPlate>& shown, std::vector<engine::Rect>& ribbons, glm::vec2 at, float need,
                        float height, float screenWidth);
    // Fits the names to their plates and moves the badges clear of the plates, leaving out those that the header
    // or a HUD button then lies on; records both for this pass.
    void SettleBadges(std::vector<ShownPlate>& shown, const std::vector<engine::Rect>& ribbons,
                      const std::vector<engine::Rect>& buttons);
    void DrawPlates(const std::vector<ShownPlate>& shown, int self);

    // A countdown band over a squad, drawn after every squad so that the bands share their batches.
    struct MarchBand {
        engine::Rect rect;
        std::string text;
        engine::Color colour;
    };

    TalloryUI& ui;
    glm::vec2 drawn_{0, 0};  // the size of the map in its last pass; none before the first
    float labelBottom_ = 0;  // `LabelBottom` of this pass
    std::unique_ptr<DispatchCard> dispatch_;
    std::vector<engine::Rect> namePlates_;  // the settlements' name plates and manor badges drawn in this pass
    std::vector<engine::Rect> buttonFootprints_;  // `ButtonFootprints` of this pass
    std::vector<engine::Rect> markerLabels_;      // the markers' labels placed in this pass
    std::vector<engine::Rect> markerArt_;   // the markers' pictures drawn in this pass, which the plates keep clear of
    std::vector<engine::Rect> housePictures_;     // the settlements' pictures drawn in this pass
    std::vector<MarchBand> marchBands_;     // the bands of the squads drawn in this pass
    std::vector<engine::Rect> countdownBands_;  // where the last pass drew them
    std::unordered_map<int, NamePlate> namePlateTexts_;  // by settlement id
};

}  // namespace ui
