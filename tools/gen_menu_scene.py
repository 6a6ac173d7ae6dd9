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


def big_button(name, pos, size, colour, caption, binding, font=60, pivot=(0.5, 0.5), extra=None):
    children = [label("Label", caption, font, box=size)]
    return ui(name, pos, [rt(size, pivot=pivot), image(colour), button(binding)], children + (extra or []))


# ---------------------------------------------------------------- main menu

LEVEL_COUNT = 10
PRICES = [0, 100, 200, 350, 400, 500]
GUN_NAMES = ["Pistol", "Kar", "AK", "Shotgun", "Sniper", "Machine gun"]
PICTURE_FIELDS = ["Pistol", "Kar", "AK", "SHotgun", "Sniper", "Machinegun"]
# Gate thresholds: the overlay of gun k goes once LEVELS reaches this value.
GATE_LEVELS = {2: 2, 3: 4, 4: 5, 5: 6, 6: 7}
GUN_X = [-625, -375, -125, 125, 375, 625]
GUN_Y = -140
GUN_SIZE = (230, 270)
MAIN_IN_X = -724
OUT_X = {"main": -2370, "setting": -2000, "level": -2200, "weapon": 2350}
BOTTOM_OUT_Y = -719
MONEY_REWARD = 50


def main_screen():
    """The three main buttons; the balance and the ad and promotion buttons
    ride on the play button so they slide with the main screen. They stay on
    the left so that they are off screen, on any screen shape, when it is out."""
    rel = lambda x, y: (x - MAIN_IN_X, y - 150)
    riders = [
        ui("MoneyBox", rel(-760, 475), [rt((330, 96)), image([0, 0, 0, 0.55])],
           [ui("MoneyText", (0, 0), [rt((310, 96)), text("$0", 60, GOLD)])]),
        ui("WatchAdsToGetMoneyBtn", rel(-760, 365), [rt((360, 96)), image(GREEN), button(ctl("WatchAdToGetMoney"))],
           [label("Label", "WATCH AD +$%d" % MONEY_REWARD, 38, box=(360, 96))], active=False),
        ui("MoreGamesBtn", rel(-724, -370), [rt((420, 100)), image(GREY),
                                            button(bind("CrossPromo", "CrossAdPromotion", "PanelMoveIn"))],
           [label("Label", "MORE GAMES", 44, box=(420, 100))]),
    ]
    size = (420, 140)
    return [
        big_button("PlayBtn", (OUT_X["main"], 150), size, ORANGE, "PLAY", ctl("LevelSelection"), 72, extra=riders),
        big_button("SettingsBtn", (OUT_X["main"], -20), size, BLUE, "SETTINGS", ctl("SettingBtn")),
        big_button("QuitBtn", (OUT_X["main"], -190), size, RED, "QUIT", ctl("QuitBtn")),
    ]


def panel(name, x, title, children):
    return ui(name, (x, 40), [rt((1600, 940)), image(PANEL)],
              [ui("Header", (0, 390), [rt((1400, 120)), text(title, 84, GOLD)])] + children)


def setting_panel():
    frame_w, frame_h = 480, 270
    preview = ui("TouchZonePreview", (200, -40), [rt((frame_w, frame_h)), image([0.1, 0.12, 0.15, 1], shape="box")], [
        # 2 x joystickSize scale on a rectangle of half the frame's width and 3/4 of its height
        # shows the zone's exact share of the screen; the lower-left corner stays put.
        ui("Joy", (0, 0), [rt((frame_w * 0.5, frame_h * 0.75), anchor=(0, 0), pivot=(0, 0)),
                           image([0.3, 0.8, 1.0, 0.55], shape="box")]),
        label("Caption", "touch zone", 34, (0, -175), (480, 60), [0.75, 0.8, 0.85, 1]),
    ])
    sound = ui("SoundButton", (-420, 140), [rt((420, 180)), image(CARD), button(ctl("SoundBtn"))], [
        ui("SoundOn", (-120, 0), [rt((120, 120)), image(WHITE, "menu_sound_on")]),
        ui("SoundOff", (-120, 0), [rt((120, 120)), image(WHITE, "menu_sound_off", enabled=False)]),
        label("Label", "SOUND", 56, (60, 0), (260, 120)),
    ])
    joy_btn = ui("TouchZoneButton", (-420, -80), [rt((420, 180)), image(CARD), button(ctl("JoyStickSize"))], [
        label("Label", "BIGGER\nTOUCH ZONE", 46, box=(400, 170)),
    ])
    reset = ui("ResetButton", (-420, -300), [rt((420, 150)), image(RED), button(ctl("ResetBtn"))], [
        label("Label", "RESET PROGRESS", 44, box=(400, 150)),
    ])
    return panel("SettingPanel", OUT_X["setting"], "SETTINGS", [sound, joy_btn, reset, preview])


def level_panel():
    buttons = []
    for n in range(1, LEVEL_COUNT + 1):
        col, row = (n - 1) % 5, (n - 1) // 5
        buttons.append(ui("L%d" % n, (-560 + 280 * col, 140 - 300 * row),
                          [rt((240, 240)), image(ORANGE), button(ctl("Level1Selection", n))],
                          [label("Number", str(n), 110, box=(240, 200)),
                           label("Caption", "LEVEL", 36, (0, -85), (240, 60))]))
    return panel("LevelPanel", OUT_X["level"], "SELECT LEVEL", buttons)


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
        ui("ChosenLabel", (0, -h / 2 - 34), [rt((w + 40, 50)), text("EQUIPPED", 36, GOLD)]),
        label("Name", GUN_NAMES[k - 1], 32, (0, -30), (w, 50)),
    ]
    comps = [rt(GUN_SIZE), image(CARD), {"type": "WeaponPrice", "GunNum": k, "GunPrice": price},
             {"type": "Button", "on_click": bindings}]
    if k != 1:
        # Under the price tag; shows once the tag is hidden for an owned gun.
        comps.append(text("OWNED", 40, [0.45, 0.85, 0.5, 1], "center", "bottom"))
    return ui("a%d" % k, (GUN_X[k - 1], GUN_Y), comps, children)


def gate(k):
    active = k != 1  # gun 1 has no gate
    need = GATE_LEVELS.get(k, 1) - 1
    return ui("a%dR%d" % (k, k), (GUN_X[k - 1], GUN_Y), [rt(GUN_SIZE), image([0.05, 0.06, 0.08, 0.94], blocks=True)], [
        ui("Lock", (0, 55), [rt((90, 90)), image(WHITE, "menu_lock")]),
        label("Need", "BEAT\nLEVEL %d" % need, 38, (0, -60), (GUN_SIZE[0], 110), [0.9, 0.9, 0.9, 1]),
    ], active=active)


def weapon_panel():
    pictures = [ui(PICTURE_FIELDS[k - 1], (0, 195), [rt((520, 260)), image(WHITE, "menu_gun_%d" % k, enabled=k == 1)])
                for k in range(1, 7)]
    money = ui("MoneyBox", (620, 390), [rt((300, 90)), image([0, 0, 0, 0.55])],
               [ui("MoneyText", (0, 0), [rt((290, 90)), text("$0", 56, GOLD)])])
    guns = [gun_button(k) for k in range(1, 7)]
    gates = [gate(k) for k in range(1, 7)]
    return ui("WeaponPanel", (OUT_X["weapon"], 40), [rt((1600, 940)), image(PANEL)],
              [ui("Header", (-200, 390), [rt((1000, 120)), text("CHOOSE YOUR GUN", 76, GOLD)]), money]
              + pictures + guns + gates)


def bottom_button(name, x, colour, caption, binding):
    # The pivot below the rectangle keeps it clear of a bottom banner at y -518
    # (bottom edge 90 px up) and wholly below the screen at y -719.
    return big_button(name, (x, BOTTOM_OUT_Y), (420, 110), colour, caption, binding, 56, pivot=(0.5, -0.62))


def dialog(name, message, detail, buttons):
    return ui(name, (0, 0), [stretch(), image([0, 0, 0, 0.6], shape="box", blocks=True)], [
        ui("Box", (0, 0), [rt((900, 480)), image([0.13, 0.16, 0.2, 1])], [
            label("Message", message, 70, (0, 140), (860, 110), GOLD),
            label("Detail", detail, 40, (0, 40), (860, 80), [0.85, 0.88, 0.92, 1]),
        ] + buttons),
    ], active=False)


STORY = ("Three nights ago the outpost went silent. Command sent one soldier. "
         "Get in, clear the way, and reach the extraction point.")
INTRO_LENGTH = 16.0
# The camera's way over the outpost, (time, x, y).
INTRO_PATH = [(0.0, 0, 0), (1.5, 4, 1), (5.0, 16, 2), (9.0, 30, -1), (13.0, 44, 0), (16.0, 48, 0)]


def cut_scene():
    return ui("CutScene", (0, 0), [stretch()], [
        ui("TopBar", (0, 0), [rt((0, 170), (0, 1), (1, 1), (0.5, 1)), image([0, 0, 0, 1], shape="box")]),
        ui("BottomBar", (0, 0), [rt((0, 300), (0, 0), (1, 0), (0.5, 0)), image([0, 0, 0, 1], shape="box")]),
        ui("Story", (0, 190), [rt((1600, 200), (0.5, 0), pivot=(0.5, 0.5)),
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

    sprite("Ground", (24, 0), (90, 20), [0.16, 0.2, 0.14, 1], order=-10)
    sprite("Road", (24, -2.2), (90, 1.6), [0.24, 0.24, 0.22, 1], order=-9)
    for i, x in enumerate(range(-10, 60, 4)):
        sprite("RoadMark%d" % i, (x, -2.2), (1.4, 0.15), [0.75, 0.72, 0.5, 1], order=-8)
    # the yard: crates and a soldier beside the main screen's right half
    for i, (x, y, s) in enumerate([(4.5, 0.9, 1.2), (5.7, 0.9, 1.0), (5.1, 2.0, 0.9)]):
        sprite("Crate%d" % i, (x, y), (s, s), [0.5, 0.36, 0.2, 1], order=-2)
    title = {"name": "Title", "position": [1.2, 3.9], "components": [
        {"type": "WorldText", "text": "QELVARIN", "character_size": 0.15, "font_size": 100, "colour": GOLD,
         "sorting_order": 5}]}
    subtitle = {"name": "Subtitle", "position": [1.2, 2.75], "components": [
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
        {"type": "Camera", "size": 5.4, "background": [0.08, 0.1, 0.09, 1]},
        {"type": "Animator", "clips": [idle, intro]},
        {"type": "ScriptOnCameraAnim"},
    ]}


def cross_promotion():
    # The panel waits below the screen until the promotion button moves it in.
    panel = ui("AdPanel", (0, -1400), [rt((900, 640)), image([0.1, 0.12, 0.16, 0.98], blocks=True)], [
        ui("AdTitle", (0, 260), [rt((860, 90)), text("More games", 56, GOLD)]),
        ui("AdImage", (0, -10), [rt((800, 420)), {"type": "RawImage", "preserve_aspect": True}, {"type": "GifPlayer", "target": "Canvas/AdPanel/AdImage"},
                                 button(bind("CrossPromo", "CrossAdPromotion", "StoreURL"))]),
        ui("Close", (400, 290), [rt((90, 90)), image(RED), button(bind("CrossPromo", "CrossAdPromotion", "PanelMoveOut"))],
           [label("X", "X", 56, box=(90, 90))]),
    ])
    return [panel, ui("AdPosition", (0, 0), [rt((10, 10))]), ui("AdStartPosition", (0, -1400), [rt((10, 10))])]


def controller():
    c = {"type": "MainMenuController",
         "MainMenuPanel": "Canvas/PlayBtn", "SettingPanel": "Canvas/SettingPanel",
         "LevelPanel": "Canvas/LevelPanel", "WeaponPanel": "Canvas/WeaponPanel",
         "joy": "Canvas/SettingPanel/TouchZonePreview/Joy",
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
    mover = {"type": "MainMenuAnim", "PlayBtn": "Canvas/PlayBtn", "SettingsBtn": "Canvas/SettingsBtn",
             "QuitBtn": "Canvas/QuitBtn", "SettingPanel": "Canvas/SettingPanel",
             "SettingPanelBackBtn": "Canvas/SettingPanelBackBtn", "LevelPanel": "Canvas/LevelPanel",
             "LevelPanelBackBtn": "Canvas/LevelPanelBackBtn", "WeaponPanel": "Canvas/WeaponPanel",
             "WeaponBackBtn": "Canvas/WeaponBackBtn", "WeaponPlayBtn": "Canvas/WeaponPlayBtn"}
    return {"name": "Menu", "components": [c, mover, {"type": "AudioSource"}]}


def main_menu():
    canvas_children = (
        main_screen()
        + [setting_panel(), level_panel(), weapon_panel(),
           bottom_button("SettingPanelBackBtn", -640, GREY, "BACK", ctl("SettingBackBtn")),
           bottom_button("LevelPanelBackBtn", -640, GREY, "BACK", ctl("LevelSelectionBack")),
           bottom_button("WeaponBackBtn", -640, GREY, "BACK",
                         bind("Menu", "MainMenuAnim", "WeaponSelectionOut")),
           bottom_button("WeaponPlayBtn", 640, ORANGE, "START", ctl("StartBtn")),
           cut_scene(),
           ui("SkipBtn", (-40, -40), [rt((260, 110), (1, 1), pivot=(1, 1)), image([0, 0, 0, 0.6]),
                                      button(ctl("SkipBtnFunction"))],
              [label("Label", "SKIP", 50, (-40, 0), (160, 110)),
               ui("Arrow", (80, 0), [rt((70, 70)), image(WHITE, "menu_skip")])], active=False)]
        + cross_promotion()
        + [dialog("AreYouSurePanel", "Buy this gun?", "The price is taken from your balance.", [
               big_button("Yes", (-200, -140), (300, 120), GREEN, "YES", ctl("AreYouSureYES")),
               big_button("No", (200, -140), (300, 120), RED, "NO", ctl("AreYouSureNO"))]),
           dialog("NotEnoughMoneyPanel", "Not enough money", "Win levels or watch a video to earn more.", [
               big_button("Okay", (0, -140), (300, 120), BLUE, "OK", ctl("NotEnoughMoneyOkayBtn"))]),
           # Filled and shown only in a run whose progress cannot be saved.
           ui("SaveNotice", (0, 16), [rt((1000, 110), (0.5, 0), pivot=(0.5, 0)), image([0.45, 0.05, 0.05, 0.85]),
                                      text("", 34), {"type": "SaveNotice"}])])
    canvas = {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas", "sorting_order": 10}, stretch()],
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
