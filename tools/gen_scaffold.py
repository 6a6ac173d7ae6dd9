#!/usr/bin/env python3
"""Writes data/scenes/LevelScaffold.json, the part every level shares: camera,
HUD, panels, level controller, ad wrapper and music. Run once; the JSON is the
source of truth afterwards and may be edited by hand."""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "data", "scenes", "LevelScaffold.json")

DARK = [0.05, 0.06, 0.08, 0.85]
PANEL = [0.12, 0.14, 0.18, 0.96]
WHITE = [1, 1, 1, 1]


def rect(amin, amax, pivot, size, pos):
    return {"pos": pos, "rt": {"type": "RectTransform", "anchor_min": amin, "anchor_max": amax,
                               "pivot": pivot, "size": size}}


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


def gauge(name, r, colour, method="horizontal", shape="box", origin=0, back=DARK):
    """A back plate with the fill image as child named Fill."""
    return node(name, r, [image(back, shape)],
                [node("Fill", fill_all(), [image(colour, shape, fill_method=method, fill_origin=origin)])])


UI_ = "Canvas/HUD"
GC = "GameController"


def backdrop():
    return image([0, 0, 0, 0.6], blocks_touches=True)


hud = node("HUD", fill_all(), [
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
     "VictorySound": "victory"}
], [
    # Touch zone: the lower-left steering area (its size follows the setting).
    # JSize stretches it to the zone the player reads: (0, 0) to (c, 1.5 c).
    node("TouchZone", rect([0, 0], [0.5, 0.75], [0, 0], [0, 0], [0, 0]),
         [image([1, 1, 1, 0.035], "rounded_box"), {"type": "JSize"}],
         [node("Knob", centred([160, 160]), [image([1, 1, 1, 0.22], "circle")])]),
    gauge("HPGauge", rect([0, 1], [0, 1], [0, 1], [560, 36], [40, -40]), [0.85, 0.2, 0.2, 1]),
    node("HPLabel", rect([0, 1], [0, 1], [0, 1], [200, 36], [610, -40]), [text("HP", 32, align="left")]),
    gauge("AmmoGauge", rect([0, 1], [0, 1], [0, 1], [560, 24], [40, -92]), [0.9, 0.75, 0.2, 1]),
    node("AmmoLabel", rect([0, 1], [0, 1], [0, 1], [200, 30], [610, -88]), [text("AMMO", 28, align="left")]),
    gauge("ReloadGauge", rect([1, 0], [1, 0], [1, 0], [280, 24], [-80, 384]), [0.35, 0.8, 0.95, 1]),
    node("ReloadLabel", rect([1, 0], [1, 0], [1, 0], [280, 30], [-80, 412]), [text("MAGAZINE", 26)]),
    node("FireBtn", rect([1, 0], [1, 0], [1, 0], [280, 280], [-80, 80]), [
        image([0.8, 0.25, 0.2, 0.9], "circle"),
        {"type": "Button",
         "on_pointer_down": [bind(UI_, "UI", "OnPointerDown")],
         "on_pointer_up": [bind(UI_, "UI", "OnPointerUp")]}
    ], [
        gauge("Cooldown", centred([300, 300]), [1, 1, 1, 0.3], "radial", "circle", 2, back=[0, 0, 0, 0]),
        node("Label", fill_all(), [text("FIRE", 56)]),
    ]),
    button("ReloadBtn", "R", rect([1, 0], [1, 0], [1, 0], [150, 150], [-400, 80]),
           [bind(UI_, "UI", "ReloadBtn")], shape="circle", label_size=60),
    node("MineBtn", rect([1, 0], [1, 0], [1, 0], [150, 150], [-400, 270]), [
        image([0.35, 0.35, 0.4, 0.9], "circle"), {"type": "Button", "on_click": [bind(UI_, "UI", "MineBtn")]}
    ], [gauge("Gauge", rect([0, 0], [1, 0], [0.5, 1], [0, 14], [0, -6]), [0.95, 0.55, 0.15, 1]),
        node("Label", fill_all(), [text("MINE", 36)])]),
    node("TurretBtn", rect([1, 0], [1, 0], [1, 0], [150, 150], [-400, 460]), [
        image([0.35, 0.35, 0.4, 0.9], "circle"), {"type": "Button", "on_click": [bind(UI_, "UI", "TurrentBtn")]}
    ], [gauge("Gauge", rect([0, 0], [1, 0], [0.5, 1], [0, 14], [0, -6]), [0.3, 0.9, 0.4, 1]),
        node("Label", fill_all(), [text("TURRET", 30)])]),
    button("PauseBtn", "II", rect([1, 1], [1, 1], [1, 1], [120, 120], [-40, -40]),
           [bind(UI_, "UI", "PauseBtn")], colour=(0.2, 0.2, 0.25, 0.9), label_size=56),
])

continue_panel = node("ContinuePanel", fill_all(), [backdrop()], [
    node("Box", centred([900, 560]), [image(PANEL, "rounded_box")], [
        node("Title", centred([800, 90], (0, 180)), [text("CONTINUE?", 80)]),
        node("Hint", centred([800, 60], (0, 90)), [text("Watch a video to play on", 40)]),
        gauge("ContinueGauge", centred([700, 40], (0, 10)), [0.3, 0.85, 0.4, 1]),
        button("ContinueBtn", "CONTINUE", centred([520, 120], (0, -110)), [bind(GC, "GameController", "ContinueBtn")],
               colour=(0.2, 0.65, 0.3, 1)),
        button("NoThanksBtn", "No thanks", centred([360, 80], (0, -225)), [bind(GC, "GameController", "NoThanksBtn")],
               colour=(0.3, 0.3, 0.35, 1), label_size=36),
    ]),
], active=False)

game_over = node("GameOverPanel", fill_all(), [backdrop()], [
    node("GameOverPanelBG", centred([900, 600], (0, 1100)), [image(PANEL, "rounded_box")], [
        node("Title", centred([800, 110], (0, 170)), [text("GAME OVER", 96, [0.95, 0.3, 0.3, 1])]),
        button("RestartBtn", "RESTART", centred([520, 120], (0, 0)), [bind(UI_, "UI", "RestartBtn")]),
        button("MainMenuBtn", "MAIN MENU", centred([520, 120], (0, -160)), [bind(UI_, "UI", "MainMenuBtn")],
               colour=(0.3, 0.3, 0.35, 1)),
    ]),
], active=False)

complete = node("CompletePanel", fill_all(), [backdrop()], [
    node("CompletePanelBG", centred([1000, 640], (-1920, 0)), [image(PANEL, "rounded_box")], [
        node("Title", centred([900, 120], (0, 190)), [text("LEVEL COMPLETE", 88, [0.4, 0.95, 0.5, 1])]),
        button("NextBtn", "NEXT", centred([520, 130], (0, -150)),
               [bind(GC, "GameController", "LevelCompleteNoThanksBtn"), bind(UI_, "UI", "MainMenuBtn")],
               colour=(0.2, 0.65, 0.3, 1), label_size=56),
    ]),
    node("CompletePanelBGCharacter", centred([300, 300], (1920, 0)), [image([0.95, 0.8, 0.3, 1], "circle")],
         [node("Label", fill_all(), [text("★", 160, [0.3, 0.2, 0.05, 1])])]),
], active=False)


def tutorial(name, title, body, op):
    return node(name, fill_all(), [backdrop()], [
        node("Box", centred([1100, 560]), [image(PANEL, "rounded_box")], [
            node("Title", centred([1000, 100], (0, 180)), [text(title, 72)]),
            node("Body", centred([1000, 220], (0, 20)), [text(body, 40)]),
            button("OkBtn", "GOT IT", centred([420, 120], (0, -180)), [bind(GC, "GameController", op)],
                   colour=(0.2, 0.65, 0.3, 1)),
        ]),
    ], active=False)


pause = node("PausePanel", fill_all(), [backdrop()], [
    node("Box", centred([800, 720]), [image(PANEL, "rounded_box")], [
        node("Title", centred([700, 110], (0, 250)), [text("PAUSED", 90)]),
        button("ResumeBtn", "RESUME", centred([520, 120], (0, 90)), [bind(UI_, "UI", "ResumeBtn")],
               colour=(0.2, 0.65, 0.3, 1)),
        button("RestartBtn", "RESTART", centred([520, 120], (0, -60)), [bind(UI_, "UI", "RestartBtn")]),
        button("MainMenuBtn", "MAIN MENU", centred([520, 120], (0, -210)), [bind(UI_, "UI", "MainMenuBtn")],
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
         "components": [{"type": "Camera", "size": 6.5, "background": [0.06, 0.07, 0.09, 1]}]},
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
