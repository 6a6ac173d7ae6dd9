/*
 * Plays a level from outside through a Sim: it reads live entities and shared state, holds or
 * releases keys and steps frames until the complete panel is active, the player loses control or
 * the passes run out. On passes divisible by ten it replans: refresh_blocked marks doors and
 * boxes, flood spreads path costs from the figure's cell, choose_goal picks the cheapest goal, and
 * path_to walks back from it. That order matters, since each step reads the grids the one before
 * it left. The passes between keep steering along the last path.
 */
#include "support/ScriptedPlayer.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "enemies/Enemy.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/presentation/ui/Button.h"
#include "level/Door.h"
#include "level/Finish.h"
#include "level/GameController.h"
#include "level/SpawnerPoint.h"
#include "level/UI.h"
#include "player/Player.h"
#include "state/SharedState.h"

namespace qel::test {

namespace {
// Added for entering a cell that touches a wall: a straight step costs 8 there against 2 in the
// open, so a longer way through the middle of a room wins.
constexpr int kNearWallCost = 6;  // keeps the figure off the walls where it can
// Scaled to integers: 2 for a straight step against 3 for a diagonal approximates 1 to 1.41.
constexpr int kStepCost = 2;

float dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

// The quota is read once, from the Finish in the loaded scene; without one it stays 0.
ScriptedPlayer::ScriptedPlayer(Sim& sim, const std::string& map_file)
    : sim_(sim), map_(tiled::TiledMap::load(map_file)) {
    if (Finish* f = sim_.scene().find_component<Finish>()) quota_ = f->Kills;
}

// The bounds test comes first because the lookups below index by cell. blocked_ must already be
// sized by refresh_blocked.
bool ScriptedPlayer::walkable(int col, int row) const {
    if (col < 0 || row < 0 || col >= map_.width() || row >= map_.height()) return false;
    return map_.floor(col, row) && !map_.wall(col, row) &&
           !blocked_[static_cast<std::size_t>(row) * map_.width() + col];
}

// Rebuilt from nothing at each plan, so cells under an opened door or a removed box become free
// again.
void ScriptedPlayer::refresh_blocked() {
    blocked_.assign(static_cast<std::size_t>(map_.width()) * map_.height(), false);
    auto block_box = [&](Vec3 centre, Vec3 scale) {
        // Rows grow as y falls, so the upper left corner gives the lowest column and row. The 0.05
        // inset keeps a box that ends on a cell border out of the next cell: one spanning x 0 to 2
        // is sampled at 0.05 and 1.95.
        int c0, r0, c1, r1;
        map_.cell_of({centre.x - scale.x * 0.5f + 0.05f, centre.y + scale.y * 0.5f - 0.05f}, c0, r0);
        map_.cell_of({centre.x + scale.x * 0.5f - 0.05f, centre.y - scale.y * 0.5f + 0.05f}, c1, r1);
        // Clamping lets a box hang over the map's edge; one wholly outside leaves the loops empty.
        for (int r = std::max(r0, 0); r <= std::min(r1, map_.height() - 1); ++r)
            for (int c = std::max(c0, 0); c <= std::min(c1, map_.width() - 1); ++c)
                blocked_[static_cast<std::size_t>(r) * map_.width() + c] = true;
    };
    for (Door* d : sim_.scene().find_components<Door>())
        if (Entity* l = d->locked.get(); l && l->active()) block_box(l->position(), l->scale());
    // Boxes get a fixed 0.9 footprint in place of their own scale; one standing across a cell
    // border blocks the cells on both sides.
    for (Entity* e : sim_.scene().find_all_with_tag("Box")) block_box(e->position(), {0.9f, 0.9f, 1.0f});
}

// Dijkstra's search over the eight neighbours. cost_ holds the cheapest cost found and from_ the
// cell it was reached from, which path_to follows back.
void ScriptedPlayer::flood(int col, int row) {
    const int w = map_.width(), h = map_.height();
    cost_.assign(static_cast<std::size_t>(w) * h, -1);
    from_.assign(static_cast<std::size_t>(w) * h, -1);
    // Counts whatever walkable refuses, so closed doors, boxes and the map's edge repel the path
    // as walls do.
    auto near_wall = [&](int c, int r) {
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (!walkable(c + dc, r + dr)) return true;
        return false;
    };
    using Item = std::pair<int, int>;  // cost, cell
    // std::greater puts the cheapest entry on top; equal costs fall back to the lower cell index,
    // which keeps runs repeatable.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    const int start = row * w + col;
    // Leaves the grids filled with -1, so a start outside the map makes every cell unreachable.
    // The start cell itself is not tested for being walkable: a figure whose centre lies in a
    // blocked cell can still find a way out.
    if (col < 0 || row < 0 || col >= w || row >= h) return;
    cost_[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
        auto [c0, cell] = open.top();
        open.pop();
        // A cell is queued again whenever its cost drops, so older, dearer entries for it are
        // skipped here.
        if (c0 > cost_[cell]) continue;
        const int c = cell % w, r = cell / w;
        static const int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (const auto& d : dirs) {
            const int nc = c + d[0], nr = r + d[1];
            if (!walkable(nc, nr)) continue;
            // Diagonals only where both sides are open, so corners are not cut.
            if (d[0] && d[1] && (!walkable(c + d[0], r) || !walkable(c, r + d[1]))) continue;
            const int n = nr * w + nc;
            // The wall cost belongs to the cell being entered: 2 or 3 in the open, 8 or 9 beside a
            // wall.
            const int step = (d[0] && d[1] ? 3 : kStepCost) + (near_wall(nc, nr) ? kNearWallCost : 0);
            // -1 has to be tested apart, as no real cost is below it.
            if (cost_[n] < 0 || c0 + step < cost_[n]) {
                cost_[n] = c0 + step;
                from_[n] = cell;
                open.push({cost_[n], n});
            }
        }
    }
}

// Cells from the figure to the target, both included; empty when the target is outside the map or
// the last flood did not reach it.
std::vector<std::pair<int, int>> ScriptedPlayer::path_to(int col, int row) const {
    std::vector<std::pair<int, int>> out;
    const int w = map_.width();
    if (col < 0 || row < 0 || col >= w || row >= map_.height()) return out;
    int cell = row * w + col;
    if (cost_[cell] < 0) return out;
    // The start's from_ stays -1, because no later cost can undercut its 0, and that ends the
    // walk.
    while (cell >= 0) {
        out.push_back({cell % w, cell / w});
        cell = from_[cell];
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// Needs a fresh flood and an up-to-date frame_. Once the quota is met and no tutorial pickup is
// left, the finish wins outright, without a look at its cost; otherwise the candidate with the
// lowest path cost wins. The result is invalid when none can be reached.
ScriptedPlayer::Goal ScriptedPlayer::choose_goal(Vec2 me) {
    std::vector<Goal> candidates;
    // The text in what also steers later code: "enemy" decides about the spawn points and "box"
    // about the side cells, here and in play.
    auto add = [&](Vec3 p, const std::string& what) { candidates.push_back({{p.x, p.y}, what, true}); };
    // The tutorial's pickups come first; then the finish once the quota is met.
    bool tutorial_left = false;
    for (Entity* b : sim_.scene().find_all_with_tag("Bonus"))
        tutorial_left |= !b->removal_pending() && b->name().find("Test") != std::string::npos &&
                         std::find(tutorials_seen_.begin(), tutorials_seen_.end(), b->name()) == tutorials_seen_.end();
    if (FinishShared::currentKills >= quota_ && !tutorial_left) {
        if (Finish* f = sim_.scene().find_component<Finish>())
            return {{f->entity().position().x, f->entity().position().y}, "finish", true};
    }
    for (Enemy* e : sim_.scene().find_components<Enemy>())
        if (!e->entity().removal_pending()) add(e->entity().position(), "enemy");
    for (Entity* g : sim_.scene().find_all_with_tag("Trigger"))
        if (!g->removal_pending()) add(g->position(), "gate");
    for (Entity* b : sim_.scene().find_all_with_tag("Bonus")) {
        const std::string& n = b->name();
        const bool tutorial = n.find("Test") != std::string::npos &&
                              std::find(tutorials_seen_.begin(), tutorials_seen_.end(), n) == tutorials_seen_.end();
        // Supplies draw the figure only when it runs low: with maxHP 100 health counts below 60,
        // and with Ammo 30 ammo counts below 12. Boxes use the same limits.
        const bool health = n.find("HP") != std::string::npos && PlayerShared::HP < PlayerShared::maxHP * 0.6f;
        const bool ammo = n.find("Ammo") != std::string::npos &&
                          PlayerShootingShared::curAmmo < PlayerShootingShared::Ammo * 0.4f;
        if (tutorial || health || ammo) add(b->position(), "pickup");
    }
    for (Entity* b : sim_.scene().find_all_with_tag("Box")) {
        const std::string& n = b->name();
        const bool health = n.find("HP") != std::string::npos && PlayerShared::HP < PlayerShared::maxHP * 0.6f;
        const bool ammo = n.find("Ammo") != std::string::npos &&
                          PlayerShootingShared::curAmmo < PlayerShootingShared::Ammo * 0.4f;
        // A device box is worth a trip only while no turret is in hand.
        const bool device = n.find("Device") != std::string::npos && !PlayerShootingShared::turret;
        auto rest = box_rest_until_.find(n);
        const bool resting = rest != box_rest_until_.end() && rest->second > frame_;
        if ((health || ammo || device) && !resting) add(b->position(), "box");
    }
    // Spawn points that still hold enemies draw the figure near them.
    bool enemies_left = false;
    for (const Goal& g : candidates) enemies_left |= g.what == "enemy";
    // Any live enemy, even one out of reach, keeps spawn points off the list. A point with a
    // trigger set is passed over.
    if (!enemies_left)
        for (SpawnerPoint* s : sim_.scene().find_components<SpawnerPoint>())
            if (s->limit > 0 && !s->trigger.get()) add(s->entity().position(), "spawn point");
    Goal best;
    int best_cost = -1;
    for (const Goal& g : candidates) {
        int c, r;
        map_.cell_of(g.position, c, r);
        if (c < 0 || r < 0 || c >= map_.width() || r >= map_.height()) continue;
        int k = cost_[static_cast<std::size_t>(r) * map_.width() + c];
        // With side costs of 14, -1, 10 and -1 the box counts as 10.
        if (g.what == "box")  // a box blocks its own cell: reach a side of it
            for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nc = c + dc, nr = r + dr;
                if (nc < 0 || nr < 0 || nc >= map_.width() || nr >= map_.height()) continue;
                const int kn = cost_[static_cast<std::size_t>(nr) * map_.width() + nc];
                if (kn >= 0 && (k < 0 || kn < k)) k = kn;
            }
        if (k < 0) continue;
        // The strict comparison keeps the first of equal costs, so the order of adding breaks
        // ties: enemies, gates, pickups, boxes, spawn points.
        if (best_cost < 0 || k < best_cost) {
            best_cost = k;
            best = g;
        }
    }
    (void)me;
    return best;
}

void ScriptedPlayer::release_keys() {
    for (Key k : {Key::W, Key::A, Key::S, Key::D}) sim_.release(k);
}

// Sets all four keys on each call, so a key held for an earlier direction cannot linger. Inside
// the dead zone an axis gets no key, which stops the figure from swinging around its target: dx
// 0.5 with dy -0.1 holds D alone.
void ScriptedPlayer::steer(Vec2 me, Vec2 target) {
    const float dx = target.x - me.x, dy = target.y - me.y;
    const float dead = 0.15f;
    dx > dead ? sim_.hold(Key::D) : sim_.release(Key::D);
    dx < -dead ? sim_.hold(Key::A) : sim_.release(Key::A);
    dy > dead ? sim_.hold(Key::W) : sim_.release(Key::W);
    dy < -dead ? sim_.hold(Key::S) : sim_.release(Key::S);
}

// Clicks the button directly, with no touch through the input, so the panel's place on the screen
// does not matter.
void ScriptedPlayer::dismiss_tutorial_panel() {
    GameController* gc = GameControllerShared::instance.get();
    if (!gc) return;
    for (Entity* panel : {gc->TestMinePanel.get(), gc->TestTurretPanel.get()})
        if (panel && panel->active())
            if (auto* b = panel->get_component_in_children<Button>()) b->click();
}

// Frames here are passes of the loop: a pass that handles a panel steps the simulation 21 times
// but counts once against max_frames.
PlayResult ScriptedPlayer::play(int max_frames) {
    PlayResult result;
    result.quota = quota_;
    Goal goal;
    std::vector<std::pair<int, int>> path;
    for (int frame = 0; frame < max_frames; ++frame) {
        Player* p = PlayerShared::instance.get();
        result.frames = frame;
        result.kills = FinishShared::currentKills;
        // Tested before the loss of control, so a run where both hold counts as a victory.
        if (UI* ui = UIShared::instance.get(); ui && ui->CompletePanel && ui->CompletePanel->active()) {
            result.victory = true;
            break;
        }
        if (p && !p->inControl) {
            result.died = true;
            result.stopped_by = "died";
            break;
        }
        // Nothing moves at scale 0, so this branch comes before planning; otherwise the standstill
        // would count as being stuck.
        if (time::scale() == 0.0f) {
            // A tutorial panel: read it for a moment, then press its button.
            release_keys();
            sim_.release(Key::Space);
            sim_.step(20);
            dismiss_tutorial_panel();
            ++result.tutorial_panels;
            // Pickups within 1.5 units are taken as the panel's source and marked seen. Without
            // that, one that stays in the scene would remain a goal and hold back the finish.
            if (p)
                for (Entity* b : sim_.scene().find_all_with_tag("Bonus"))
                    if (b->name().find("Test") != std::string::npos &&
                        dist({b->position().x, b->position().y},
                             {p->entity().position().x, p->entity().position().y}) < 1.5f)
                        tutorials_seen_.push_back(b->name());
            sim_.step();
            continue;
        }
        if (!p) {
            sim_.step();
            continue;
        }
        const Vec3 pos3 = p->entity().position();
        const Vec2 me{pos3.x, pos3.y};
        frame_ = frame;
        // Coming within 1.1 units counts as a bump and rests the box for 1200 passes, about 20
        // seconds at 60 frames a second. Boxes sharing a name rest together.
        for (Entity* b : sim_.scene().find_all_with_tag("Box"))
            if (dist(me, {b->position().x, b->position().y}) < 1.1f) box_rest_until_[b->name()] = frame + 60 * 20;
        if (frame % 10 == 0) {
            refresh_blocked();
            int c, r;
            map_.cell_of(me, c, r);
            flood(c, r);
            goal = choose_goal(me);
            path.clear();
            if (goal.valid) {
                int gc, gr;
                map_.cell_of(goal.position, gc, gr);
                path = path_to(gc, gr);
                // The box's own cell is blocked, so the path ends beside it. Sides are compared by
                // number of cells here, not by cost.
                if (path.empty() && goal.what == "box")
                    for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        auto side = path_to(gc + dc, gr + dr);
                        if (!side.empty() && (path.empty() || side.size() < path.size())) path = side;
                    }
            }
            // Stuck against something: shake loose for a moment.
            if (dist(me, last_pos_) < 0.05f && goal.valid && !PlayerAIMShared::HasTarget)
                stuck_frames_ += 10;
            else
                stuck_frames_ = 0;
            last_pos_ = me;
            // Six standstills in a row, 10 passes each, start a push of 20 passes. Advancing
            // wiggle_ gives each push the next diagonal: the first goes up and left, the second
            // down and left.
            if (stuck_frames_ >= 60) {
                unstick_frames_ = 20;
                stuck_frames_ = 0;
                ++wiggle_;
            }
        }
        PlayerAIMShared::HasTarget ? sim_.hold(Key::Space) : sim_.release(Key::Space);
        // Devices: the turret when a fight starts, a mine when an enemy is close.
        sim_.release(Key::E);
        sim_.release(Key::Q);
        if (PlayerAIMShared::HasTarget && PlayerShootingShared::turret && frame % 10 == 5) sim_.hold(Key::E);
        // Looked at once in 30 passes, so mines are not all spent on one enemy that stays close.
        if (PlayerShootingShared::curmine > 0 && frame % 30 == 15)
            for (Enemy* e : sim_.scene().find_components<Enemy>())
                if (dist(me, {e->entity().position().x, e->entity().position().y}) < 2.5f) {
                    sim_.hold(Key::Q);
                    break;
                }

        if (unstick_frames_ > 0) {
            --unstick_frames_;
            static const Vec2 pushes[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
            const Vec2 d = pushes[wiggle_ % 4];
            steer(me, {me.x + d.x, me.y + d.y});
        } else if (!goal.valid) {
            release_keys();
        } else {
            bool hold = false;
            if (PlayerAIMShared::HasTarget) {
                // Shoot from range; close in only on distant targets.
                float nearest = 1e9f;
                for (Enemy* e : sim_.scene().find_components<Enemy>())
                    nearest = std::min(nearest, dist(me, {e->entity().position().x, e->entity().position().y}));
                hold = nearest < 4.5f;
            }
            if (hold || path.empty()) {
                release_keys();
            } else {
                // Aim two cells ahead along the path (the path's first cell is our own).
                std::size_t ahead = 0;
                int c, r;
                map_.cell_of(me, c, r);
                for (std::size_t i = 0; i < path.size(); ++i)
                    if (path[i].first == c && path[i].second == r) ahead = i;
                // On a path of 6 cells, index 1 aims at 3 and index 4 is capped at 5. The path is
                // not empty here, so size() - 1 cannot wrap.
                ahead = std::min(ahead + 2, path.size() - 1);
                Vec2 target = map_.cell_centre(path[ahead].first, path[ahead].second);
                // The last stretch heads for the goal itself, not the cell's centre: a box path
                // ends beside the box, and only this walks the figure into it.
                if (ahead == path.size() - 1) target = goal.position;
                steer(me, target);
            }
        }
        sim_.step();
    }
    // Keys stay down in the Sim until released, so none may outlast the run.
    release_keys();
    for (Key k : {Key::Space, Key::E, Key::Q}) sim_.release(k);
    if (!result.victory && result.stopped_by.empty())
        result.stopped_by = "out of time (goal: " + (goal.valid ? goal.what : std::string("none")) + ")";
    return result;
}

}  // namespace qel::test
