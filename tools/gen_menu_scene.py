#!/usr/bin/env python3
"""Writes the menu scenes: data/scenes/MainMenu.json (build index 0) and the
legacy immediate-mode menu data/scenes/MainMenuLegacy.json. Layout is in
1920 x 1080 reference pixels; positions of moving parts start off screen and
the controller's start-up slides in the screen named by the return code."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "data", "scenes")

WHITE = [1, 1, 1, 1]
GOLD = [1.0, 0.84, 0.3, 1]
PANEL = [0.07, 0.09, 0.12, 1]
CARD = [0.16, 0.19, 0.24, 1]
ORANGE = [0.96, 0.56, 0.16, 1]
BLUE = [0.2, 0.46, 0.78, 1]
RED = [0.66, 0.22, 0.2, 1]
GREEN = [0.22, 0.62, 0.3, 1]
GREY = [0.32, 0.35, 0.4, 1]


def rt(size, anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchor_min": list(anchor), "anchor_max": list(anchor_max or anchor),
            "pivot": list(pivot), "size": list(size)}


def stretch():
    return rt((0, 0), (0, 0), (1, 1))


def ui(name, pos, comps, children=None, active=True):
    e = {"name": name, "layer": "UI", "position": list(pos), "components": comps}
    if children:
        e["children"] = children
    if not active:
        e["active"] = False
    return e


def image(colour, texture=None, shape="rounded_box", blocks=False, enabled=True):
    """A UI image; a texture draws as a plain box."""
    c = {"type": "Image", "colour": colour, "shape": shape}
    if texture:
        c["texture"] = texture
        c["shape"] = "box"
    if blocks:
        c["blocks_touches"] = True
    if not enabled:
        c["enabled"] = False
    return c


def text(s, size, colour=WHITE, align="center", vertical="middle"):
    return {"type": "Text", "text": s, "font_size": size, "colour": colour, "alignment": align, "vertical": vertical}


def bind(target, component, op, **arg):
    b = {"target": target, "component": component, "op": op}
    b.update(arg)
    return b


def button(*bindings):
    return {"type": "Button", "on_click": list(bindings)}


def label(name, s, size, pos=(0, 0), box=(600, 100), colour=WHITE, align="center"):
    return ui(name, pos, [rt(box), text(s, size, colour, align)])


def ctl(target_op, arg=None, target="Menu", component="MainMenuController"):
    return bind(target, component, target_op, **({"int": arg} if arg is not None else {}))


def big_button(name, pos, size, colour, caption, binding, font=60, pivot=(0.5, 0.5), extra=None, anchor=(0.5, 0.5),
               bindings=None):
    children = [label("Label", caption, font, box=size)]
    return ui(name, pos, [rt(size, anchor, pivot=pivot), image(colour), button(*(bindings or [binding]))],
              children + (extra or []))


def across(size, pos=(0, 0), max_width=None):
    """Stretched across the parent's width, less -size[0], up to max_width; centred in height."""
    r = rt(size, (0, 0.5), (1, 0.5))
    if max_width:
        r["max_size"] = [max_width, 0]
    return r


def back_key(*bindings):
    """What Escape does while this element is shown."""
    return {"type": "BackKey", "on_back": list(bindings)}


def cell(index):
    return {"type": "GridCell", "index": index}


# ---------------------------------------------------------------- main menu

LEVEL_COUNT = 10
PRICES = [0, 100, 200, 350, 400, 500]
GUN_NAMES = ["Pistol", "Kar", "AK", "Shotgun", "Sniper", "Machine gun"]
PICTURE_FIELDS = ["Pistol", "Kar", "AK", "SHotgun", "Sniper", "Machinegun"]
# Gate thresholds: the overlay of gun k goes once LEVELS reaches this value.
GATE_LEVELS = {2: 2, 3: 4, 4: 5, 5: 6, 6: 7}
GUN_SIZE = (230, 270)
OUT_X = {"main": -2370, "setting": -2000, "level": -2200, "weapon": 2350}
BOTTOM_IN_Y = -518
BOTTOM_OUT_Y = -719
BOTTOM_SIZE = (420, 150)
MONEY_REWARD = 50
PANEL_Y = 85


def main_screen():
    """The three main buttons; the balance and the ad and promotion buttons
    ride on the play button so they slide with the main screen. They stay on
    the left so that they are off screen, on any screen shape, when it is out."""
    riders = [
        # Opaque: the yard's sprites behind it must not show through the digits.
        ui("MoneyBox", (410, 0), [rt((380, 110)), image([0.06, 0.07, 0.06, 1])],
           [ui("MoneyText", (0, 0), [rt((360, 110)), text("$0", 60, GOLD)])]),
        ui("WatchAdsToGetMoneyBtn", (410, -170), [rt((380, 150)), image(GREEN), button(ctl("WatchAdToGetMoney"))],
           [label("Label", "WATCH AD +$%d" % MONEY_REWARD, 38, box=(360, 150))], active=False),
        ui("MoreGamesBtn", (410, -340), [rt((380, 150)), image(GREY),
                                        button(bind("CrossPromo", "CrossAdPromotion", "PanelMoveIn"))],
           [label("Label", "MORE GAMES", 44, box=(380, 150))]),
    ]
    size = (380, 150)
    # Anchored a little below the middle; the pivot left of the rectangle puts
    # its left edge 425 reference pixels left of the centre at x -724.
    anchor, pivot = (0.5, 0.36), (-0.7868, 0.5)
    return [
        big_button("PlayBtn", (OUT_X["main"], 170), size, ORANGE, "PLAY", ctl("LevelSelection"), 72, pivot,
                   riders, anchor),
        big_button("SettingsBtn", (OUT_X["main"], 0), size, BLUE, "SETTINGS", ctl("SettingBtn"), 60, pivot,
                   anchor=anchor),
        big_button("QuitBtn", (OUT_X["main"], -170), size, RED, "QUIT", ctl("QuitBtn"), 60, pivot, anchor=anchor),
    ]


def panel(name, x, title, max_width, grid, children, back):
    """A panel that fills the canvas above the bottom row up to max_width and
    lays its controls out in a grid of as many columns as the width holds."""
    r = rt((-60, -210), (0, 0), (1, 1))
    r["max_size"] = [max_width, 1500]
    header = ui("Header", (0, -20), [rt((-40, 120), (0, 1), (1, 1), (0.5, 1)), text(title, 84, GOLD)])
    return ui(name, (x, PANEL_Y), [r, image(PANEL), dict({"type": "GridLayout"}, **grid), back_key(back)],
              [header] + children)


def setting_panel():
    frame_w, frame_h, screen_h = 480, 270, 200
    preview = ui("TouchZonePreview", (0, 0), [rt((frame_w, frame_h)), image([0.1, 0.12, 0.15, 1], shape="box"),
                                              cell(4)], [
        # A wide screen under the caption band. 2 x joystickSize scale on a
        # rectangle of half its width and 3/4 of its height shows the zone's
        # share of the screen; at the largest size the zone's 1.05 of the
        # height still ends below the caption.
        ui("Screen", (0, 0), [rt((frame_w, screen_h), (0, 0), pivot=(0, 0)),
                              image([0.14, 0.17, 0.21, 1], shape="box")], [
            ui("Joy", (0, 0), [rt((frame_w // 2, screen_h * 3 // 4), anchor=(0, 0), pivot=(0, 0)),
                               image([0.3, 0.8, 1.0, 0.55], shape="box")]),
        ]),
        label("Caption", "touch zone", 34, (0, 105), (480, 60), [0.75, 0.8, 0.85, 1]),
    ])
    sound = ui("SoundButton", (0, 0), [rt((420, 180)), image(CARD), button(ctl("SoundBtn")), cell(0)], [
        ui("SoundOn", (-120, 0), [rt((120, 120)), image(WHITE, "menu_sound_on")]),
        ui("SoundOff", (-120, 0), [rt((120, 120)), image(WHITE, "menu_sound_off", enabled=False)]),
        label("Label", "SOUND", 56, (60, 0), (260, 120)),
    ])
    # The controller writes the size into the caption.
    joy_btn = ui("TouchZoneButton", (0, 0), [rt((420, 180)), image(CARD), button(ctl("JoyStickSize")), cell(1)], [
        label("Label", "TOUCH ZONE 50 %", 40, box=(400, 170)),
    ])
    # Hidden where the platform offers no full screen: its cell closes up.
    fullscreen = ui("FullscreenButton", (0, 0), [
        rt((420, 160)), image(CARD),
        button(bind("Canvas/SettingPanel/FullscreenButton", "FullscreenToggle", "Toggle"), ctl("Click")),
        {"type": "FullscreenToggle", "label": "Canvas/SettingPanel/FullscreenButton/Label"}, cell(2)], [
        label("Label", "FULLSCREEN OFF", 44, box=(400, 160)),
    ])
    # Asks first: the dialog names what a reset takes.
    reset = ui("ResetButton", (0, 0), [rt((420, 160)), image(RED),
                                       button(bind("Canvas/ResetConfirmPanel", "Dialog", "Open"), ctl("Click")),
                                       cell(3)], [
        label("Label", "RESET PROGRESS", 44, box=(400, 160)),
    ])
    grid = {"cell": [480, 280], "spacing": [40, 24], "max_columns": 2, "padding_top": 160, "padding_bottom": 20,
            "padding_side": 30}
    return panel("SettingPanel", OUT_X["setting"], "SETTINGS", 1400, grid, [sound, joy_btn, fullscreen, reset, preview],
                 ctl("SettingBackBtn"))


def level_panel():
    buttons = []
    for n in range(1, LEVEL_COUNT + 1):
        path = "Canvas/LevelPanel/L%d" % n
        buttons.append(ui("L%d" % n, (0, 0),
                          [rt((240, 240)), image(ORANGE),
                           button(ctl("Level1Selection", n), bind(path, "LockedLevelHint", "Tap")), cell(n - 1),
                           {"type": "LockedLevelHint", "level": n, "hint": "Canvas/LevelPanel/Hint",
                            "covers": "Canvas/LevelPanel/Header"}],
                          [label("Number", str(n), 110, box=(240, 200)),
                           label("Caption", "LEVEL", 36, (0, -85), (240, 60)),
                           ui("Lock", (90, 90), [rt((50, 50)), image(WHITE, "menu_lock")], active=False)]))
    # Shown in the header's place for a moment by a tap on a locked level.
    hint = ui("Hint", (0, -20), [rt((-40, 120), (0, 1), (1, 1), (0.5, 1)), text("BEAT LEVEL 1", 84, WHITE)],
              active=False)
    grid = {"cell": [240, 240], "spacing": [30, 30], "max_columns": 5, "padding_top": 160, "padding_bottom": 20,
            "padding_side": 30}
    return panel("LevelPanel", OUT_X["level"], "SELECT LEVEL", 1600, grid, buttons + [hint],
                 ctl("LevelSelectionBack"))


def gun_button(k):
    price = PRICES[k - 1]
    tag_text = "FREE" if price == 0 else "$%d" % price
    bindings = [bind("Canvas/WeaponPanel/a%d" % k, "WeaponPrice", "WeaponSelected")]
    if k == 1:
        bindings.append(ctl("Weapon1Selection"))
    w, h = GUN_SIZE
    children = [
        # 0: price tag, hidden once the gun is owned
        ui("PriceTag", (0, -99), [rt((210, 72)), image([0.05, 0.06, 0.08, 1])],
           [ui("Price", (0, 0), [rt((210, 72)), text(tag_text, 44, GOLD)])]),
        # 1: picture
        ui("Picture", (0, 40), [rt((210, 105)), image(WHITE, "menu_gun_%d" % k)]),
        # 2 and 3: marks of the chosen gun
        ui("ChosenBar", (0, h / 2 + 14), [rt((w, 16)), image(GOLD, shape="box")]),
        ui("ChosenLabel", (0, -165), [rt((w, 50)), text("EQUIPPED", 36, GOLD)]),
        label("Name", GUN_NAMES[k - 1], 32, (0, -40), (w, 44)),
    ]
    comps = [rt(GUN_SIZE), image(CARD), {"type": "WeaponPrice", "GunNum": k, "GunPrice": price},
             {"type": "Button", "on_click": bindings}]
    if k != 1:
        # Under the price tag; shows once the tag is hidden for an owned gun.
        comps.append(text("OWNED", 40, [0.45, 0.85, 0.5, 1], "center", "bottom"))
    comps.append(cell(k - 1))
    return ui("a%d" % k, (0, 0), comps, children)


def gate(k):
    active = k != 1  # gun 1 has no gate
    need = GATE_LEVELS.get(k, 1) - 1
    return ui("a%dR%d" % (k, k), (0, 0), [rt(GUN_SIZE), image([0.05, 0.06, 0.08, 0.94], blocks=True), cell(k - 1)], [
        ui("Lock", (0, 104), [rt((56, 56)), image(WHITE, "menu_lock")]),
        label("Need", "BEAT\nLEVEL %d" % need, 34, (0, 36), (GUN_SIZE[0], 80), [0.9, 0.9, 0.9, 1]),
    ], active=active)


def weapon_panel():
    pictures = [ui(PICTURE_FIELDS[k - 1], (0, -150), [rt((440, 220), (0.5, 1), pivot=(0.5, 1)),
                                                      image(WHITE, "menu_gun_%d" % k, enabled=k == 1)])
                for k in range(1, 7)]
    money = ui("MoneyBox", (-30, -30), [rt((240, 90), (1, 1), pivot=(1, 1)), image([0, 0, 0, 0.55])],
               [ui("MoneyText", (0, 0), [rt((230, 90)), text("$0", 56, GOLD)])])
    guns = [gun_button(k) for k in range(1, 7)]
    gates = [gate(k) for k in range(1, 7)]
    r = rt((-60, -210), (0, 0), (1, 1))
    r["max_size"] = [1600, 1500]
    # Six cards stand 6 across, 3 + 3 or 2 x 3, never with one left alone.
    grid = {"type": "GridLayout", "cell": [230, 380], "spacing": [20, 20], "max_columns": 6, "padding_top": 380,
            "padding_bottom": 10, "padding_side": 30, "balance_rows": True}
    # Escape goes back as the BACK button does: the level panel slides in again.
    return ui("WeaponPanel", (OUT_X["weapon"], PANEL_Y),
              [r, image(PANEL), grid, back_key(bind("Menu", "MainMenuAnim", "WeaponSelectionOut"))],
              [ui("Header", (30, -30), [rt((640, 110), (0, 1), pivot=(0, 1)), text("CHOOSE YOUR GUN", 54, GOLD)]),
               money] + pictures + guns + gates)


def bottom_button(name, anchor_x, colour, caption, binding):
    # The pivot below the rectangle puts its bottom edge 20 px above the
    # canvas's bottom at y -518 and the whole of it below the canvas at y -719.
    pivot = (0.5, -(-BOTTOM_IN_Y + 20) / BOTTOM_SIZE[1])
    return big_button(name, (0, BOTTOM_OUT_Y), BOTTOM_SIZE, colour, caption, binding, 56, pivot,
                      anchor=(anchor_x, 0))


def dialog(name, message, detail, buttons, back, detail_y=40, detail_h=80, extra=()):
    return ui(name, (0, 0), [stretch(), image([0, 0, 0, 0.6], shape="box", blocks=True), *extra, back_key(*back)], [
        ui("Box", (0, 0), [across((-60, 480), max_width=900), image([0.13, 0.16, 0.2, 1])], [
            ui("Message", (0, 150), [across((-40, 110)), text(message, 70, GOLD)]),
            ui("Detail", (0, detail_y), [across((-40, detail_h)), text(detail, 40, [0.85, 0.88, 0.92, 1])]),
        ] + buttons),
    ], active=False)


def dialog_button(name, x, colour, caption, *bindings):
    return big_button(name, (x, -140), (300, 150), colour, caption, None, bindings=list(bindings))


def dialogs():
    confirm = "Canvas/ResetConfirmPanel"
    return [
        dialog("AreYouSurePanel", "Buy this gun?", "The price is taken from your balance.", [
            dialog_button("Yes", -200, GREEN, "YES", ctl("AreYouSureYES")),
            dialog_button("No", 200, RED, "NO", ctl("AreYouSureNO"))], [ctl("AreYouSureNO")]),
        dialog("NotEnoughMoneyPanel", "Not enough money", "Win levels or watch a video to earn more.", [
            dialog_button("Okay", 0, BLUE, "OK", ctl("NotEnoughMoneyOkayBtn"))], [ctl("NotEnoughMoneyOkayBtn")],
            detail_h=110),
        # YES is the reset itself; NO and Escape only close the question.
        dialog("ResetConfirmPanel", "Reset all progress?", "Your money, unlocked levels\nand bought guns will be lost.", [
            dialog_button("Yes", -200, RED, "YES", ctl("ResetBtn")),
            dialog_button("No", 200, GREY, "NO", bind(confirm, "Dialog", "Close"), ctl("Click"))],
            [bind(confirm, "Dialog", "Close")], detail_y=25, detail_h=110, extra=[{"type": "Dialog"}]),
    ]


STORY = ("Three nights ago the outpost went silent. Command sent one soldier. "
         "Get in, clear the way, and reach the extraction point.")
INTRO_LENGTH = 16.0
# The camera's way over the outpost, (time, x, y).
INTRO_PATH = [(0.0, 0, 0), (1.5, 4, 1), (5.0, 16, 2), (9.0, 30, -1), (13.0, 44, 0), (16.0, 48, 0)]


def cut_scene():
    story = rt((-80, 200), (0, 0), (1, 0))
    story["max_size"] = [1600, 0]
    return ui("CutScene", (0, 0), [stretch()], [
        ui("TopBar", (0, 0), [rt((0, 230), (0, 1), (1, 1), (0.5, 1)), image([0, 0, 0, 1], shape="box")]),
        ui("BottomBar", (0, 0), [rt((0, 300), (0, 0), (1, 0), (0.5, 0)), image([0, 0, 0, 1], shape="box")]),
        ui("Story", (0, 190), [story,
                               text("", 46, WHITE, "center", "middle"),
                               {"type": "AudioSource"},
                               {"type": "UITextTypeWriter", "playOnAwake": False, "delayBetweenChars": 0.07,
                                "delayAfterPunctuation": 0.4, "AS": "Canvas/CutScene/Story", "typeSOund": "typing"}]),
    ], active=False)


def world():
    """Sprites under the menu camera: a yard at the origin behind the main
    screen, and the outpost along +x that the intro flies over."""
    ents = []

    def sprite(name, pos, size, colour, shape="box", order=0, rot=0):
        e = {"name": name, "position": list(pos), "components": [
            {"type": "Sprite", "shape": shape, "size": list(size), "colour": colour, "sorting_order": order}]}
        if rot:
            e["rotation"] = rot
        ents.append(e)

    # Tall enough to fill an upright screen behind the main buttons.
    sprite("Ground", (24, 0), (90, 40), [0.16, 0.2, 0.14, 1], order=-10)
    sprite("Road", (24, -2.2), (90, 1.6), [0.24, 0.24, 0.22, 1], order=-9)
    for i, x in enumerate(range(-10, 60, 4)):
        sprite("RoadMark%d" % i, (x, -2.2), (1.4, 0.15), [0.75, 0.72, 0.5, 1], order=-8)
    # the yard: crates and a soldier beside the main screen's right half
    for i, (x, y, s) in enumerate([(4.5, 0.9, 1.2), (5.7, 0.9, 1.0), (5.1, 2.0, 0.9)]):
        sprite("Crate%d" % i, (x, y), (s, s), [0.5, 0.36, 0.2, 1], order=-2)
    title = {"name": "Title", "position": [0, 3.9], "components": [
        {"type": "WorldText", "text": "QELVARIN", "character_size": 0.15, "font_size": 100, "colour": GOLD,
         "sorting_order": 5}]}
    subtitle = {"name": "Subtitle", "position": [0, 2.75], "components": [
        {"type": "WorldText", "text": "Clear the outpost. Reach the extraction point.", "character_size": 0.046,
         "font_size": 100, "colour": [0.85, 0.9, 0.95, 1], "sorting_order": 5}]}
    ents.extend([title, subtitle])
    sprite("HeroBody", (3.2, -0.6), (0.9, 0.9), [0.25, 0.45, 0.85, 1], "circle", 2)
    sprite("HeroGun", (3.85, -0.6), (0.8, 0.18), [0.15, 0.15, 0.18, 1], order=3)
    # the outpost: walls, a tower, guards, and the landing pad at the far end
    for i, (x, y, w, h) in enumerate([(14, 3.5, 8, 0.5), (14, -4.2, 8, 0.5), (10, -0.3, 0.5, 7.6),
                                      (26, 4, 0.5, 5), (30, 1.8, 8, 0.5), (36, -3.5, 6, 0.5)]):
        sprite("Wall%d" % i, (x, y), (w, h), [0.42, 0.42, 0.45, 1], order=-1)
    sprite("Tower", (20, 1.2), (2.2, 2.2), [0.3, 0.28, 0.26, 1], order=0)
    sprite("TowerTop", (20, 1.2), (1.4, 1.4), [0.5, 0.2, 0.18, 1], "circle", 1)
    for i, (x, y) in enumerate([(15, 1), (17, -2.5), (23, 2.5), (28, -1), (33, 3), (38, -1.5)]):
        sprite("Guard%d" % i, (x, y), (0.8, 0.8), [0.8, 0.22, 0.2, 1], "circle", 2)
        sprite("GuardGun%d" % i, (x - 0.55, y), (0.7, 0.16), [0.12, 0.12, 0.14, 1], order=3)
    sprite("Pad", (47, 0), (5, 5), [0.85, 0.8, 0.3, 1], "circle", -1)
    sprite("PadInner", (47, 0), (4.2, 4.2), [0.2, 0.22, 0.2, 1], "circle", 0)
    sprite("PadH1", (46.2, 0), (0.35, 2.2), [0.9, 0.85, 0.35, 1], order=1)
    sprite("PadH2", (47.8, 0), (0.35, 2.2), [0.9, 0.85, 0.35, 1], order=1)
    sprite("PadH3", (47, 0), (1.6, 0.35), [0.9, 0.85, 0.35, 1], order=1)
    return ents


def camera():
    idle = {"name": "Idle", "length": 1, "loop": True, "tracks": {"position": [[0, 0, 0]]}}
    intro = {"name": "Intro", "flag": "Cutscene", "length": INTRO_LENGTH,
             "tracks": {"position": [[t, x, y] for t, x, y in INTRO_PATH]},
             "events": [
                 {"time": 0.8, "target": "Canvas/CutScene/Story", "component": "UITextTypeWriter",
                  "op": "ChangeText", "text": STORY},
                 {"time": INTRO_LENGTH, "target": ".", "component": "ScriptOnCameraAnim", "op": "StartGame"},
             ]}
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -3], "components": [
        {"type": "Camera", "size": 5.4, "background": [0.08, 0.1, 0.09, 1], "keep_width_of_aspect": 1.25},
        {"type": "Animator", "clips": [idle, intro]},
        {"type": "ScriptOnCameraAnim"},
    ]}


def cross_promotion():
    # The panel waits below the screen until the promotion button moves it in.
    r = rt((-60, 640), (0, 0.5), (1, 0.5))
    r["max_size"] = [900, 0]
    panel = ui("AdPanel", (0, -2600), [r, image([0.1, 0.12, 0.16, 0.98], blocks=True)], [
        ui("AdTitle", (0, 260), [rt((860, 90)), text("More games", 56, GOLD)]),
        ui("AdImage", (0, -10), [rt((800, 420)), {"type": "RawImage", "preserve_aspect": True}, {"type": "GifPlayer", "target": "Canvas/AdPanel/AdImage"},
                                 button(bind("CrossPromo", "CrossAdPromotion", "StoreURL"))]),
        ui("Close", (370, 260), [rt((150, 150)), image(RED), button(bind("CrossPromo", "CrossAdPromotion", "PanelMoveOut"))],
           [label("X", "X", 56, box=(150, 150))]),
    ])
    return [panel, ui("AdPosition", (0, 0), [rt((10, 10))]), ui("AdStartPosition", (0, -2600), [rt((10, 10))])]


def controller():
    c = {"type": "MainMenuController",
         "MainMenuPanel": "Canvas/PlayBtn", "SettingPanel": "Canvas/SettingPanel",
         "LevelPanel": "Canvas/LevelPanel", "WeaponPanel": "Canvas/WeaponPanel",
         "joy": "Canvas/SettingPanel/TouchZonePreview/Screen/Joy",
         "SoundOn": "Canvas/SettingPanel/SoundButton/SoundOn",
         "SoundOff": "Canvas/SettingPanel/SoundButton/SoundOff",
         "moneytext": "Canvas/PlayBtn/MoneyBox/MoneyText",
         "moneytextforweapon": "Canvas/WeaponPanel/MoneyBox/MoneyText",
         "select": "click", "select2": "click",
         "AreYouSurePanel": "Canvas/AreYouSurePanel", "NotEnoughMoneyPanel": "Canvas/NotEnoughMoneyPanel",
         "MMA": "Menu", "CameraAnim": "Main Camera", "CutScene": "Canvas/CutScene", "SkipBtn": "Canvas/SkipBtn",
         "WatchAdsToGetMoneyBtn": "Canvas/PlayBtn/WatchAdsToGetMoneyBtn",
         "MoneyGivenForWatchingAd": MONEY_REWARD}
    for n in range(1, LEVEL_COUNT + 1):
        c["L%d" % n] = "Canvas/LevelPanel/L%d" % n
    for k in range(1, 7):
        c["a%d" % k] = "Canvas/WeaponPanel/a%d" % k
        c["a%dR%d" % (k, k)] = "Canvas/WeaponPanel/a%dR%d" % (k, k)
        c["price%d" % k] = PRICES[k - 1]
        c[PICTURE_FIELDS[k - 1]] = "Canvas/WeaponPanel/" + PICTURE_FIELDS[k - 1]
    c["AreYouSureMessage"] = "Canvas/AreYouSurePanel/Box/Message"
    c["AreYouSureDetail"] = "Canvas/AreYouSurePanel/Box/Detail"
    c["JoyStickSizeText"] = "Canvas/SettingPanel/TouchZoneButton/Label"
    mover = {"type": "MainMenuAnim", "PlayBtn": "Canvas/PlayBtn", "SettingsBtn": "Canvas/SettingsBtn",
             "QuitBtn": "Canvas/QuitBtn", "SettingPanel": "Canvas/SettingPanel",
             "SettingPanelBackBtn": "Canvas/SettingPanelBackBtn", "LevelPanel": "Canvas/LevelPanel",
             "LevelPanelBackBtn": "Canvas/LevelPanelBackBtn", "WeaponPanel": "Canvas/WeaponPanel",
             "WeaponBackBtn": "Canvas/WeaponBackBtn", "WeaponPlayBtn": "Canvas/WeaponPlayBtn"}
    return {"name": "Menu", "components": [c, mover, {"type": "AudioSource"}]}


def save_notice():
    """Filled and shown only in a run whose progress cannot be saved; the
    canvas's SaveNotice hides it while a button lies under it."""
    r = rt((-40, 110), (0, 0), (1, 0), pivot=(0.5, 0))
    r["max_size"] = [1000, 0]
    return ui("SaveNotice", (0, 16), [r, image([0.45, 0.05, 0.05, 0.85]), text("", 34)], active=False)


def main_menu():
    canvas_children = (
        main_screen()
        + [setting_panel(), level_panel(), weapon_panel(),
           bottom_button("SettingPanelBackBtn", 0.5, GREY, "BACK", ctl("SettingBackBtn")),
           bottom_button("LevelPanelBackBtn", 0.5, GREY, "BACK", ctl("LevelSelectionBack")),
           bottom_button("WeaponBackBtn", 0.27, GREY, "BACK", bind("Menu", "MainMenuAnim", "WeaponSelectionOut")),
           bottom_button("WeaponPlayBtn", 0.73, ORANGE, "START", ctl("StartBtn")),
           cut_scene(),
           ui("SkipBtn", (-40, -40), [rt((260, 150), (1, 1), pivot=(1, 1)), image([0, 0, 0, 0.6]),
                                      button(ctl("SkipBtnFunction"))],
              [label("Label", "SKIP", 50, (-40, 0), (160, 150)),
               ui("Arrow", (80, 0), [rt((70, 70)), image(WHITE, "menu_skip")])], active=False)]
        + cross_promotion()
        + dialogs()
        + [save_notice()])
    canvas = {"name": "Canvas", "layer": "UI",
              "components": [{"type": "Canvas", "sorting_order": 10, "clear_of_banner": True}, stretch(),
                             {"type": "SaveNotice", "Notice": "Canvas/SaveNotice"}],
              "children": canvas_children}
    entities = [
        camera(),
        controller(),
        {"name": "BGSound", "components": [{"type": "AudioSource", "clip": "music_loop", "loop": True,
                                             "play_on_start": True, "volume": 0.6}]},
        {"name": "AdsManager", "components": [{"type": "AdsManager"}]},
        {"name": "CrossPromo", "components": [{"type": "CrossAdPromotion", "id": 0, "HitURL": "",
                                                "AdPanel": "Canvas/AdPanel", "image": "Canvas/AdPanel/AdImage",
                                                "Title": "Canvas/AdPanel/AdTitle",
                                                "m_gifPlayer": "Canvas/AdPanel/AdImage",
                                                "MoreGamesButton": "Canvas/PlayBtn/MoreGamesBtn"}]},
        canvas,
    ] + world()
    return {"name": "MainMenu", "entities": entities}


# ---------------------------------------------------------------- legacy menu

def frac_rect(left, top, w, h):
    """Anchors (lower-left origin) for a rectangle given from the top-left, as the pass lays its buttons."""
    return rt((0, 0), (left, 1 - top - h), (left + w, 1 - top))


def tile(name, left, colour, caption, picture=None):
    """A tile fills the box the selection marker takes for it, from the lower line
    (0.41) up to the buttons' top (0.7). The pass's button covers its upper
    0.2 / 0.29 of that height: the picture, or a lone caption, stands there."""
    pressable = 0.2 / 0.29
    if picture:
        children = [ui("Picture", (0, 0), [frac_rect(0.05, 0.05, 0.9, pressable - 0.08), image(WHITE, picture)]),
                    ui("Caption", (0, 0), [frac_rect(0, pressable, 1, 1 - pressable), text(caption, 40)])]
    else:
        children = [ui("Caption", (0, 0), [frac_rect(0, 0, 1, pressable), text(caption, 40)])]
    return ui(name, (0, 0), [rt((0, 0), (left, 0.41), (left + 0.15, 0.7)), image(colour)], children)


def legacy_menu():
    lefts = [0.05, 0.2, 0.35, 0.5, 0.65, 0.8]
    dim = [0, 1, 0, 0.3]
    settings = ui("Settings", (0, 0), [stretch()], [
        ui("TouchZoneTile", (0, 0), [frac_rect(0.2, 0.3, 0.2, 0.2), image(CARD)], [
            ui("Caption", (0, 0), [frac_rect(0, 0.7, 1, 0.3), text("TOUCH ZONE", 36)]),
            ui("Joy", (0, 0), [rt((220, 165), (0.5, 0.6), pivot=(0.5, 0.5)), image([0.3, 0.8, 1, 0.6], shape="box")]),
        ]),
        ui("VolumeTile", (0, 0), [frac_rect(0.4, 0.3, 0.2, 0.2), image(CARD)], [
            ui("Caption", (0, 0), [frac_rect(0, 0.7, 1, 0.3), text("VOLUME", 36)]),
            ui("Vol", (0, 0), [rt((110, 110), (0.5, 0.6), pivot=(0.5, 0.5)), image(WHITE, "menu_sound_on")]),
        ]),
        ui("ResetTile", (0, 0), [frac_rect(0.6, 0.3, 0.2, 0.2), image(RED)], [
            ui("Caption", (0, 0), [stretch(), text("RESET", 48)]),
        ]),
    ])
    guns = ui("Guns", (0, 0), [stretch()],
              [tile("G%d" % k, lefts[k - 1], dim, "FREE" if PRICES[k - 1] == 0 else "$%d" % PRICES[k - 1],
                    "menu_gun_%d" % k) for k in range(1, 7)])
    levels = ui("Levels", (0, 0), [stretch()],
                [tile("Lv%d" % k, lefts[k - 1], dim, "LEVEL %d" % k) for k in range(1, 7)], active=False)
    # The marker's anchors are set by the menu; its parent spans the screen, and
    # as a child of the lines it is hidden with them on the settings tab.
    marker = ui("Selected", (0, 0), [rt((0, 0), (0.05, 0.41), (0.2, 0.7)), image([1, 1, 1, 0.18])])
    lines = ui("Lines", (0, 0), [stretch()], [
        marker,
        ui("Upper", (0, 0), [frac_rect(0.03, 0.27, 0.94, 0.006), image(GOLD, shape="box")]),
        ui("Lower", (0, 0), [frac_rect(0.03, 0.6, 0.94, 0.006), image(GOLD, shape="box")]),
    ])
    tabs = [ui("Tab%d" % t, (0, 0), [frac_rect(0.2 * t, 0.8, 0.2, 0.2), image(dim, shape="box")],
               [ui("Caption", (0, 0), [stretch(), text(c, 52)])])
            for t, c in ((1, "SETTINGS"), (2, "GUNS"), (3, "LEVELS"))]
    play = ui("Play", (0, 0), [frac_rect(0.8, 0.8, 0.2, 0.2), image(ORANGE, shape="box")],
              [ui("Caption", (0, 0), [stretch(), text("PLAY", 64)])])
    money = ui("MoneyCorner", (0, 0), [frac_rect(0, 0.8, 0.2, 0.2), image([0, 0, 0, 0.6], shape="box")],
               [ui("Money", (0, 0), [stretch(), text("0", 64, GOLD)])])
    title = ui("Title", (0, 0), [frac_rect(0, 0.03, 1, 0.17), text("QELVARIN", 110, GOLD)])
    menu = {"type": "MainMenu", "joy": "Canvas/Settings/TouchZoneTile/Joy", "vol": "Canvas/Settings/VolumeTile/Vol",
            "canvas1": "Canvas/Settings", "canvas2": "Canvas/Guns", "canvas3": "Canvas/Levels",
            "s1": "Canvas/Tab1", "s2": "Canvas/Tab2", "s3": "Canvas/Tab3", "selected": "Canvas/Lines/Selected",
            "lines": "Canvas/Lines", "moneytext": "Canvas/MoneyCorner/Money", "select": "click", "select2": "click",
            "Lite": {"background": [1, 1, 1, 0.05], "text": [1, 1, 1, 1]}}
    for k in range(1, 7):
        menu["a%d" % k] = "Canvas/Guns/G%d" % k
        menu["L%d" % k] = "Canvas/Levels/Lv%d" % k
        menu["price%d" % k] = PRICES[k - 1]
    canvas = {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas"}, stretch()],
              "children": [title, settings, guns, levels, lines, tabs[0], tabs[1], tabs[2], play, money]}
    return {"name": "MainMenuLegacy", "entities": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -3],
         "components": [{"type": "Camera", "size": 5, "background": [0.07, 0.09, 0.11, 1]}]},
        {"name": "Menu", "components": [menu, {"type": "AudioSource"}]},
        canvas,
    ]}


def write(name, doc):
    path = os.path.join(SCENES, name)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    write("MainMenu.json", main_menu())
    write("MainMenuLegacy.json", legacy_menu())
