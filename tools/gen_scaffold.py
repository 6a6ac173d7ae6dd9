#!/usr/bin/env python3
"""Writes data/scenes/LevelScaffold.json, the part every level shares: camera,
HUD, panels, level controller, ad wrapper and music. Change this and run it
again rather than editing the JSON, so the two agree."""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "data", "scenes", "LevelScaffold.json")

DARK = [0.05, 0.06, 0.08, 0.85]
PANEL = [0.12, 0.14, 0.18, 0.96]
WHITE = [1, 1, 1, 1]
GOLD = [1.0, 0.84, 0.3, 1]


def rect(amin, amax, pivot, size, pos):
    return {"pos": pos, "rt": {"type": "RectTransform", "anchor_min": amin, "anchor_max": amax,
                               "pivot": pivot, "size": size}}


def box(size, pos=(0, 0), max_width=None):
    """Stretched across the width (less `size[0]`, negative) up to max_width, centred in height."""
    r = rect([0, 0.5], [1, 0.5], [0.5, 0.5], list(size), list(pos))
    if max_width:
        r["rt"]["max_size"] = [max_width, 0]
    return r


def back_key(*clicks):
    """What Escape does while this panel is shown; none at all holds the key."""
    return {"type": "BackKey", "on_back": list(clicks)}


def node(name, r, comps=(), children=(), active=True, layer="UI"):
    e = {"name": name, "layer": layer, "position": r["pos"], "components": [r["rt"], *comps]}
    if children:
        e["children"] = list(children)
    if not active:
        e["active"] = False
    return e


def image(colour, shape="box", **kw):
    c = {"type": "Image", "colour": colour, "shape": shape}
    c.update(kw)
    return c


def text(t, size=48, colour=WHITE, align="center"):
    return {"type": "Text", "text": t, "font_size": size, "colour": colour, "alignment": align,
            "vertical": "middle"}


def centred(size, pos=(0, 0)):
    return rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], size, list(pos))


def fill_all():
    return rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])


def bind(target, component, op):
    return {"target": target, "component": component, "op": op}


def button(name, label, r, clicks, colour=(0.25, 0.45, 0.75, 1), shape="rounded_box", label_size=44):
    return node(name, r, [image(list(colour), shape), {"type": "Button", "on_click": clicks}],
                [node("Label", fill_all(), [text(label, label_size)])])


# The HUD's smallest label: 2 mm high on a phone even where the canvas is
# scaled only as far as a finger needs (9 mm for kDesignTarget's 150).
LABEL = 48
# The button column on the right: as narrow as the steering zone at its cap
# leaves it upright, as short as a 16:9 phone's height leaves it sideways.
EDGE = 24
COLUMN = 240


def device_button(name, y, label, op, colour, device, count=False):
    """The turret or mine button: dimmed by DeviceButton while there is nothing to deploy.
    Its gauge runs along its foot; the mines left sit under the caption."""
    path = "Canvas/HUD/" + name
    look = {"type": "DeviceButton", "device": device, "face": path, "label": path + "/Label"}
    foot = 22
    children = [gauge("Gauge", rect([0, 0], [1, 0], [0.5, 0], [-48, 12], [0, 8]), colour)]
    if count:
        look["count"] = path + "/Count"
        children += [node("Label", rect([0, 0.5], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), [text(label, LABEL)]),
                     node("Count", rect([0, 0], [1, 0.5], [0.5, 0], [0, -foot], [0, foot]),
                          [text("0 LEFT", LABEL)])]
        height = 160
    else:
        children.append(node("Label", rect([0, 0], [1, 1], [0.5, 0], [0, -foot], [0, foot]), [text(label, LABEL)]))
        height = 150
    return node(name, rect([1, 0], [1, 0], [1, 0], [COLUMN, height], [-EDGE, y]), [
        image([0.35, 0.35, 0.4, 0.5], "rounded_box"), {"type": "Button", "on_click": [bind(UI_, "UI", op)]}, look
    ], children)


def gauge(name, r, colour, method="horizontal", shape="box", origin=0, back=DARK):
    """A back plate with the fill image as child named Fill."""
    return node(name, r, [image(back, shape)],
                [node("Fill", fill_all(), [image(colour, shape, fill_method=method, fill_origin=origin)])])


UI_ = "Canvas/HUD"
GC = "GameController"


def backdrop():
    return image([0, 0, 0, 0.6], blocks_touches=True)


def touch_zone():
    """The lower-left steering area (its size follows the setting): JSize
    stretches it to the zone the player reads, (0, 0) to (c, 1.5 c), drawn
    clear. A pad of fixed size sits at its centre, where steering is measured
    from, so nothing of it reaches the playing area's middle; TouchKnob moves
    the knob under the thumb, held to the pad's rim."""
    def disc(name, size, colour):
        return node(name, centred([size, size]), [image(colour, "circle")])
    return node("TouchZone", rect([0, 0], [0.5, 0.75], [0, 0], [0, 0], [0, 0]),
                [image([1, 1, 1, 0], "rounded_box"), {"type": "JSize"},
                 {"type": "TouchKnob", "knob": "Canvas/HUD/TouchZone/Knob", "reach": 150}], [
        disc("Rim", 300, [0, 0, 0, 0.18]),
        disc("Inner", 284, [1, 1, 1, 0.08]),
        disc("Centre", 28, [1, 1, 1, 0.65]),
        disc("Knob", 130, [1, 1, 1, 0.35]),
    ])


def tally():
    """Kills against the quota and the money held; the level's sums on the victory and game-over boxes."""
    return node("Tally", top_left([640, 58], [EDGE, row_top(3)]), [
        {"type": "LevelTally", "KillsText": "Canvas/HUD/Tally/Kills", "MoneyText": "Canvas/HUD/Tally/Money",
         "SummaryText": "Canvas/CompletePanel/CompletePanelBG/Summary",
         "GameOverSummaryText": "Canvas/GameOverPanel/GameOverPanelBG/Summary"}
    ], [
        node("Kills", rect([0, 0], [0, 1], [0, 0.5], [340, 0], [0, 0]), [text("KILLS 0", LABEL, align="left")]),
        node("Money", rect([0, 0], [0, 1], [0, 0.5], [260, 0], [370, 0]), [text("$0", LABEL, GOLD, align="left")]),
    ])


def damage_flash():
    """Red edges that flash on a hit; the hit is heard through the canvas's sound source."""
    def edge(name, amin, amax, pivot, size):
        return node(name, rect(amin, amax, pivot, size, [0, 0]), [image([0.9, 0.05, 0.05, 0], enabled=False)])
    return node("DamageFlash", fill_all(), [
        {"type": "DamageFlash", "duration": 0.35, "weakest": 0.3, "strongest": 0.85, "audio": "Canvas",
         "hitSound": "hit_player"}
    ], [
        edge("Top", [0, 1], [1, 1], [0.5, 1], [0, 36]),
        edge("Bottom", [0, 0], [1, 0], [0.5, 0], [0, 36]),
        edge("Left", [0, 0], [0, 1], [0, 0.5], [36, 0]),
        edge("Right", [1, 0], [1, 1], [1, 0.5], [36, 0]),
    ])


def top_left(size, pos):
    return rect([0, 1], [0, 1], [0, 1], size, pos)


ROW = 64  # one line of a HUD label and the gap under it


def row_top(i):
    return -EDGE - ROW * i


def gauge_row(i, name, label, label_width, thickness, colour):
    """A gauge in the top-left column with its caption after it, both centred on the row's line."""
    top = row_top(i)
    line = 58
    return [gauge(name, top_left([420, thickness], [EDGE, top - (line - thickness) // 2]), colour),
            node(name.replace("Gauge", "Label"), top_left([label_width, line], [EDGE + 436, top]),
                 [text(label, LABEL, align="left")])]


hud = node("HUD", fill_all(), [
    {"type": "TextOutline", "_comment": "Every label over the play keeps its contrast on light floors.",
     "colour": [0.02, 0.02, 0.03, 1]},
    {"type": "UI",
     "cooldown": "Canvas/HUD/FireBtn/Cooldown/Fill",
     "reload": "Canvas/HUD/ReloadGauge/Fill",
     "HP": "Canvas/HUD/HPGauge/Fill",
     "Ammo": "Canvas/HUD/AmmoGauge/Fill",
     "Turret": "Canvas/HUD/TurretBtn/Gauge/Fill",
     "Mine": "Canvas/HUD/MineBtn/Gauge/Fill",
     "PausePanel": "Canvas/PausePanel",
     "CompletePanel": "Canvas/CompletePanel",
     "CompletePanelBG": "Canvas/CompletePanel/CompletePanelBG",
     "CompletePanelBGCharacter": "Canvas/CompletePanel/CompletePanelBGCharacter",
     "audio": "Canvas",
     "clickSound": "click",
     "VictorySound": "victory"},
    back_key(bind(UI_, "UI", "PauseBtn")),
], [
    touch_zone(),
    *gauge_row(0, "HPGauge", "HP", 120, 36, [0.85, 0.2, 0.2, 1]),
    *gauge_row(1, "AmmoGauge", "AMMO", 200, 24, [0.9, 0.75, 0.2, 1]),
    *gauge_row(2, "ReloadGauge", "MAGAZINE", 300, 24, [0.35, 0.8, 0.95, 1]),
    node("FireBtn", rect([1, 0], [1, 0], [1, 0], [COLUMN, COLUMN], [-EDGE, EDGE]), [
        image([0.8, 0.25, 0.2, 0.45], "circle"),
        {"type": "Button",
         "on_pointer_down": [bind(UI_, "UI", "OnPointerDown")],
         "on_pointer_up": [bind(UI_, "UI", "OnPointerUp")]}
    ], [
        gauge("Cooldown", centred([COLUMN, COLUMN]), [1, 1, 1, 0.3], "radial", "circle", 2, back=[0, 0, 0, 0]),
        node("Label", fill_all(), [text("FIRE", 64)]),
    ]),
    button("ReloadBtn", "R", rect([1, 0], [1, 0], [1, 0], [150, 150], [-EDGE - (COLUMN - 150) // 2, 276]),
           [bind(UI_, "UI", "ReloadBtn")], colour=(0.25, 0.45, 0.75, 0.5), shape="circle", label_size=60),
    device_button("MineBtn", 438, "MINE", "MineBtn", [0.95, 0.55, 0.15, 1], "mine", count=True),
    device_button("TurretBtn", 610, "TURRET", "TurrentBtn", [0.3, 0.9, 0.4, 1], "turret"),
    button("PauseBtn", "II", rect([1, 1], [1, 1], [1, 1], [150, 150], [-EDGE, -EDGE]),
           [bind(UI_, "UI", "PauseBtn")], colour=(0.2, 0.2, 0.25, 0.5), label_size=56),
    tally(),
    damage_flash(),
])

continue_panel = node("ContinuePanel", fill_all(), [backdrop(), back_key()], [
    node("Box", box([-60, 640], max_width=900), [image(PANEL, "rounded_box")], [
        node("Title", centred([800, 100], (0, 230)), [text("CONTINUE?", 80)]),
        node("Hint", centred([800, 60], (0, 150)), [text("Watch a video to play on", 40)]),
        gauge("ContinueGauge", centred([700, 40], (0, 80)), [0.3, 0.85, 0.4, 1]),
        button("ContinueBtn", "CONTINUE", centred([520, 150], (0, -30)), [bind(GC, "GameController", "ContinueBtn")],
               colour=(0.2, 0.65, 0.3, 1)),
        button("NoThanksBtn", "No thanks", centred([360, 150], (0, -220)), [bind(GC, "GameController", "NoThanksBtn")],
               colour=(0.3, 0.3, 0.35, 1), label_size=36),
    ]),
], active=False)

game_over = node("GameOverPanel", fill_all(), [backdrop(), back_key()], [
    node("GameOverPanelBG", box([-60, 640], (0, -2600), 900), [image(PANEL, "rounded_box")], [
        node("Title", centred([800, 120], (0, 200)), [text("GAME OVER", 96, [0.95, 0.3, 0.3, 1])]),
        node("Summary", centred([800, 160], (0, 20)), [text("KILLS 0\nEARNED $0", 48)]),
        button("RestartBtn", "RESTART", centred([400, 150], (-215, -215)), [bind(UI_, "UI", "RestartBtn")]),
        button("MainMenuBtn", "MAIN MENU", centred([400, 150], (215, -215)), [bind(UI_, "UI", "MainMenuBtn")],
               colour=(0.3, 0.3, 0.35, 1)),
    ]),
], active=False)

complete = node("CompletePanel", fill_all(), [backdrop(), back_key()], [
    node("CompletePanelBG", box([-60, 640], (-2600, 0), 1000), [image(PANEL, "rounded_box")], [
        node("Title", box([-60, 120], (0, 220)), [text("LEVEL COMPLETE", 72, [0.4, 0.95, 0.5, 1])]),
        button("NextBtn", "NEXT", centred([420, 150], (170, -150)),
               [bind(GC, "GameController", "LevelCompleteNoThanksBtn"), bind(UI_, "UI", "MainMenuBtn")],
               colour=(0.2, 0.65, 0.3, 1), label_size=56),
        node("Summary", centred([420, 120], (170, 60)), [text("KILLS 0\nEARNED $0", 44)]),
    ]),
    node("CompletePanelBGCharacter", rect([0.5, 0.5], [0.5, 0.5], [0.025, 0.5], [240, 240], [2600, 0]),
         [image([0.95, 0.8, 0.3, 1], "circle")],
         [node("Label", fill_all(), [text("★", 130, [0.3, 0.2, 0.05, 1])])]),
], active=False)


def tutorial(name, title, body, op):
    return node(name, fill_all(), [backdrop(), back_key()], [
        node("Box", box([-60, 560], max_width=1100), [image(PANEL, "rounded_box")], [
            node("Title", box([-80, 100], (0, 180)), [text(title, 72)]),
            node("Body", box([-80, 220], (0, 20)), [text(body, 40)]),
            button("OkBtn", "GOT IT", centred([420, 150], (0, -180)), [bind(GC, "GameController", op)],
                   colour=(0.2, 0.65, 0.3, 1)),
        ]),
    ], active=False)


pause = node("PausePanel", fill_all(), [backdrop(), back_key(bind(UI_, "UI", "ResumeBtn"))], [
    node("Box", centred([800, 720]), [image(PANEL, "rounded_box")], [
        node("Title", centred([700, 110], (0, 250)), [text("PAUSED", 90)]),
        button("ResumeBtn", "RESUME", centred([520, 150], (0, 90)), [bind(UI_, "UI", "ResumeBtn")],
               colour=(0.2, 0.65, 0.3, 1)),
        button("RestartBtn", "RESTART", centred([520, 150], (0, -75)), [bind(UI_, "UI", "RestartBtn")]),
        button("MainMenuBtn", "MAIN MENU", centred([520, 150], (0, -240)), [bind(UI_, "UI", "MainMenuBtn")],
               colour=(0.3, 0.3, 0.35, 1)),
    ]),
], active=False)

canvas = {"name": "Canvas", "layer": "UI",
          "components": [{"type": "Canvas", "sorting_order": 10},
                         {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1],
                          "pivot": [0.5, 0.5], "size": [0, 0]},
                         {"type": "AudioSource"}],
          "children": [hud, continue_panel, game_over, complete,
                       tutorial("TestMinePanel", "MINES",
                                "Press MINE to drop a mine where you stand.\nEnemies that step on it take heavy damage.",
                                "TestMinePanelUnPause"),
                       tutorial("TestTurretPanel", "TURRET",
                                "Press TURRET to deploy an automatic turret.\nIt aims and fires on its own.",
                                "TestTurretPanelUnPause"),
                       pause]}

doc = {
    "name": "LevelScaffold",
    "_comment": "Shared by every level map (map property 'scaffold'). The map places GameController "
                "(the player's spawn) with an object of type 'Scaffold' named 'GameController'.",
    "entities": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -3],
         "components": [{"type": "Camera", "size": 6.5, "background": [0.06, 0.07, 0.09, 1],
                         "keep_width_of_aspect": 1}]},
        {"name": "GameController",
         "components": [{"type": "GameController",
                         "PlayerGo": "Player",
                         "WatchVideoToContinuePanel": "Canvas/ContinuePanel",
                         "GameOverPanel": "Canvas/GameOverPanel",
                         "GameOverPanelBG": "Canvas/GameOverPanel/GameOverPanelBG",
                         "ContinueFiller": "Canvas/ContinuePanel/Box/ContinueGauge/Fill",
                         "TestMinePanel": "Canvas/TestMinePanel",
                         "TestTurretPanel": "Canvas/TestTurretPanel"}]},
        {"name": "AdsManager", "components": [{"type": "AdsManager"}]},
        {"name": "BGSound",
         "components": [{"type": "AudioSource", "clip": "music_loop", "loop": True, "play_on_start": True,
                         "volume": 0.6}]},
        canvas,
    ],
}

with open(OUT, "w") as f:
    json.dump(doc, f, indent=1, ensure_ascii=False)
    f.write("\n")
print("wrote", os.path.normpath(OUT))
