"""The sprite sheets: invaders and ship, shots, explosions, armor pips, items, the boss."""
import numpy as np
from PIL import Image, ImageDraw

from pixels import bevel, clamp8, grid, lerp, mask, no_pure_black, outline, scale, tint

# ---- Invaders and ship (en_my.png: 5 x 2 tiles of 32 x 16) ----

# Invaders are drawn at two screen pixels per art pixel, the left half mirrored.
INVADER_ART = {
    0: (["........",
         "..h....h",
         "...a..aa",
         "..haaaaa",
         ".aaepaaa",
         "aaaaaaaa",
         "a.a....d",
         "...dd.d."],
        {'a': (120, 230, 80), 'h': (210, 255, 160), 'd': (50, 140, 40),
         'e': (255, 255, 255), 'p': (30, 60, 20)}),
    1: (["........",
         "....haaa",
         "..haaaaa",
         ".aaaeaaa",
         ".aaaaaaa",
         "...da..d",
         "..da.dd.",
         ".d......"],
        {'a': (60, 200, 255), 'h': (180, 240, 255), 'd': (20, 110, 190),
         'e': (255, 90, 90)}),
    2: (["...h....",
         "...ha...",
         "....aaaa",
         "...aaepa",
         "..haaaaa",
         "..a.dada",
         "..a.a...",
         "....d..."],
        {'a': (230, 70, 200), 'h': (255, 170, 240), 'd': (140, 30, 130),
         'e': (255, 240, 120), 'p': (60, 10, 50)}),
}

# The ship, one screen pixel per art pixel, the left half mirrored.
SHIP_ART = [
    "...............o",
    "..............ow",
    "..............wl",
    ".............owl",
    ".............olC",
    "............omCc",
    "............odCc",
    "......o.....odCw",
    ".....owo...odmll",
    ".....olo..odmlll",
    "....orlo.odmmlll",
    "...orrloodmmmlll",
    "..oodmlllllmmmmm",
    ".odmmmmmmmmmmmrr",
    ".oddddoooodddoRR",
    "...ofyo.....ofyy",
]

SHIP_COLOURS = {
    'o': (30, 34, 64), 'w': (255, 255, 255), 'l': (205, 215, 235), 'm': (135, 150, 185),
    'd': (75, 85, 125), 'c': (120, 235, 255), 'C': (30, 120, 190), 'r': (240, 60, 70),
    'R': (150, 25, 45), 'y': (255, 240, 150), 'f': (255, 150, 40),
}
# HERCULE mode: the same hull in gold with red glass and blue guns.
HERCULE_COLOURS = dict(SHIP_COLOURS, **{
    'o': (60, 28, 10), 'l': (255, 222, 120), 'm': (225, 150, 45), 'd': (150, 80, 25),
    'c': (255, 120, 110), 'C': (170, 20, 40), 'r': (90, 200, 255), 'R': (30, 90, 170),
})
# The frame of a hit: the hull glowing white-hot.
HIT_COLOURS = dict(SHIP_COLOURS, **{
    'o': (200, 40, 60), 'l': (255, 255, 255), 'm': (255, 215, 215), 'd': (255, 140, 140),
    'c': (255, 255, 255), 'C': (255, 190, 190), 'r': (255, 255, 120), 'R': (255, 120, 60),
})

CURSOR_ART = [
    "................",
    "................",
    "......oo........",
    "......ohoo......",
    "......ohhhoo....",
    "......ohhhaaoo..",
    "......oaaaaaddo.",
    "......oddddddo..",
    "......odddoo....",
    "......oddo......",
    "......oo........",
    "................",
]
CURSOR_COLOURS = {'o': (120, 60, 0), 'h': (255, 250, 190), 'a': (255, 215, 60), 'd': (230, 140, 20)}


def invader(kind):
    rows, colours = INVADER_ART[kind]
    return bevel(scale(grid(rows, colours, mirror=True), 2))


def ship(colours):
    return grid(SHIP_ART, colours, mirror=True)


def cursor():
    art = grid(CURSOR_ART, CURSOR_COLOURS)
    tile = np.zeros((16, 32, 3), np.uint8)
    tile[2:14, 8:24] = art
    return tile


def invader_sheet():
    tiles = [invader(0), invader(1), invader(2), ship(SHIP_COLOURS), cursor(),
             ship(HIT_COLOURS), None, ship(HERCULE_COLOURS), None, None]
    sheet = np.zeros((32, 160, 3), np.uint8)
    for k, t in enumerate(tiles):
        if t is not None:
            x, y = (k % 5) * 32, (k // 5) * 16
            sheet[y:y + 16, x:x + 32] = t
    return sheet


# ---- Shots (missile.png: 3 tiles of 2 x 16) ----

def bolt(core, glow, tail, leading_bottom):
    """A 2-pixel bolt: bright at its leading end, fading to a dim tail."""
    tile = np.zeros((16, 2, 3), np.uint8)
    for y in range(16):
        t = y / 15.0
        if not leading_bottom:
            t = 1.0 - t
        if t < 0.18:
            continue  # the tail's tip stays transparent
        left = lerp(tail, glow, min(1.0, t * 1.3))
        right = lerp(tail, core, min(1.0, t * 1.3))
        tile[y, 0] = clamp8(left)
        tile[y, 1] = clamp8(right)
    return no_pure_black(tile, np.ones((16, 2), bool) & mask(tile))


def missile_sheet():
    enemy = bolt((255, 230, 150), (255, 110, 40), (120, 20, 10), leading_bottom=True)
    shot = bolt((255, 255, 255), (90, 230, 255), (20, 70, 160), leading_bottom=False)
    boss = bolt((255, 200, 255), (220, 60, 255), (80, 10, 110), leading_bottom=True)
    # The boss's bullets are solid to the end: two rows of fat head.
    boss[14:16] = (255, 235, 255)
    return np.concatenate([enemy, shot, boss], axis=1)


# ---- Explosions (expl2.png: 7 tiles of 32 x 16) ----

BLAST_RAMP = [  # hot to cold
    (255, 255, 255), (255, 250, 180), (255, 215, 80), (255, 150, 40),
    (235, 80, 30), (170, 40, 30), (110, 25, 35), (60, 20, 40),
]


def blast_frame(k, rng):
    """Frame k of 7: a white flash that swells into a fireball, then a ring, then embers.

    Drawn at two screen pixels per art pixel like the invaders; the art grid is 16 x 8 and
    its x distances count half, so the blast fills the wide tile."""
    yy, xx = np.mgrid[0:8, 0:16]
    dx = (xx + 0.5 - 8) / 2.0
    dy = yy + 0.5 - 4
    r = np.hypot(dx, dy)
    ang = np.arctan2(dy, dx)
    radius = [1.7, 2.4, 3.0, 3.5, 3.9, 4.2, 4.4][k]
    hollow = [0.0, 0.0, 0.0, 0.45, 0.6, 0.72, 0.8][k]
    cool = [0.0, 0.6, 1.3, 2.3, 3.4, 4.5, 5.5][k]
    # A lumpy rim: the radius wobbles with the angle, not pixel by pixel.
    phase = rng.uniform(0, 2 * np.pi, 3)
    wobble = (0.35 * np.sin(3 * ang + phase[0]) + 0.25 * np.sin(5 * ang + phase[1])
              + 0.15 * np.sin(7 * ang + phase[2]))
    edge = radius * (1 + 0.25 * wobble)
    inside = (r < edge) & (r >= edge * hollow)
    heat = cool + (r / radius) * (1.4 + 0.25 * k) + rng.uniform(0, 0.8, size=r.shape)
    keep = rng.uniform(0, 1, size=r.shape) > [0, 0, 0, 0.05, 0.2, 0.42, 0.62][k]
    idx = np.clip(heat.astype(int), 0, len(BLAST_RAMP) - 1)
    art = np.zeros((8, 16, 3), np.uint8)
    on = inside & keep
    art[on] = np.asarray(BLAST_RAMP, np.uint8)[idx[on]]
    tile = scale(art, 2)
    if k == 0:  # the flash: a white star
        tile[8 - 1:8 + 1, 4:28] = np.maximum(tile[7:9, 4:28], (255, 250, 200))
        tile[2:14, 15:17] = np.maximum(tile[2:14, 15:17], (255, 250, 200))
        tile[6:10, 12:20] = (255, 255, 255)
    # Single-pixel sparks thrown outward, from the third frame on.
    if k >= 2:
        for _ in range(12 - k):
            a = rng.uniform(0, 2 * np.pi)
            dist = radius * 2 + rng.uniform(0.5, 3.0)
            sx = int(16 + np.cos(a) * dist * 2)
            sy = int(8 + np.sin(a) * dist)
            if 0 <= sx < 32 and 0 <= sy < 16:
                tile[sy, sx] = BLAST_RAMP[min(1 + k // 2, 7)]
    return tile


def blast_sheet(rng):
    return np.concatenate([blast_frame(k, rng) for k in range(7)], axis=1)


# ---- Armor pips (life.png: 2 tiles of 8 x 20) ----

PIP_ART = [
    ".oooooo.",
    "ohhhhhho",
    "ohaaaaao",
    "ohaaaaao",
    "oaaaaado",
    "oaaaaado",
    "oaaaaado",
    "oaaaaado",
    "oaaaaado",
    "oaaaaado",
    "oaaaaado",
    "oaaaaado",
    "oaaaaado",
    "oaaaaado",
    "oaaaaado",
    "oaaaaado",
    "oaaaaddo",
    "oaddddd.".replace('.', 'o'),
    "oddddddo",
    ".oooooo.",
]


def life_sheet():
    full = grid(PIP_ART, {'o': (20, 60, 30), 'h': (190, 255, 170), 'a': (60, 210, 80),
                          'd': (30, 140, 50)})
    empty_rows = [''.join(c if c in '.o' else '.' for c in row) for row in PIP_ART]
    empty = grid(empty_rows, {'o': (70, 80, 100)})
    # A faint groove inside the empty pip keeps it readable as a slot, not a hole.
    empty[2:18, 1] = (120, 128, 145)
    return np.concatenate([full, empty], axis=1)


# ---- Items (bullet.png: 6 tiles of 8 x 8) ----

ITEM_GLYPHS = {
    'R': ["..www.", "..w..w", "..www.", "..w.w.", "..w..w"],
    'A': ["...ww.", "..w..w", "..wwww", "..w..w", "..w..w"],
    'C': ["...www", "..w...", "..w...", "..w...", "...www"],
    '+': ["...ww.", "...ww.", ".wwwwww", "...ww.", "...ww."],
    'W': [".w...w", ".w...w", ".w.w.w", ".ww.ww", ".w...w"],
    'S': ["...www", "..w...", "...ww.", ".....w", "..www."],
}
# kind order: rapid, armor up, charge, repair, weapon, speed
ITEMS = [
    ('R', (255, 140, 30), (255, 255, 255)),
    ('A', (60, 200, 80), (255, 255, 255)),
    ('C', (255, 220, 40), (70, 40, 0)),
    ('+', (235, 50, 80), (255, 255, 255)),
    ('W', (70, 110, 255), (255, 255, 255)),
    ('S', (40, 220, 230), (0, 40, 60)),
]


def item(letter, fill, ink):
    tile = np.zeros((8, 8, 3), np.uint8)
    base = np.asarray(fill, float)
    for y in range(8):
        for x in range(8):
            corner = (x in (0, 7)) and (y in (0, 7))
            if corner:
                continue
            if x in (0, 7) or y in (0, 7):
                tile[y, x] = clamp8(base * 0.28 + 8)
            elif y == 1:
                tile[y, x] = clamp8(lerp(fill, (255, 255, 255), 0.5))
            elif y == 6:
                tile[y, x] = clamp8(base * 0.75)
            else:
                tile[y, x] = fill
    glyph = ITEM_GLYPHS[letter]
    for gy, row in enumerate(glyph):
        for gx, ch in enumerate(row):
            if ch == 'w' and 1 <= gx < 7:
                tile[gy + 2 if letter != '+' else gy + 1, gx] = ink
    return tile


def item_sheet():
    return np.concatenate([item(*row) for row in ITEMS], axis=1)


# ---- The boss (boss3.png: 2 tiles of 224 x 160) ----

BOSS_COLOURS = {
    'hull_light': (150, 140, 190), 'hull': (88, 80, 130), 'hull_dark': (46, 40, 76),
    'plate': (160, 34, 66), 'plate_light': (230, 80, 110), 'plate_dark': (95, 20, 48),
    'outline': (20, 14, 34), 'claw': (200, 190, 215),
    'gun': (70, 72, 90), 'gun_light': (150, 155, 175), 'muzzle': (255, 200, 90),
    'core_ring': (40, 20, 40), 'light': (90, 240, 255), 'seam': (35, 30, 60),
}


def boss_art():
    """The mothership on a 112 x 80 art grid, symmetric about its middle; its seven gun
    barrels end where the guns fire from."""
    Y, X = np.mgrid[0:80, 0:112]
    AX = np.abs(X + 0.5 - 56)  # distance from the centre line
    c = BOSS_COLOURS
    art = np.zeros((80, 112, 3), np.uint8)

    def put(m, colour):
        art[m] = colour

    # Wings: swept back from the hull to the outer guns.
    wing = (AX < 54) & (Y > 16 + (AX - 18) * 0.32) & (Y < 40 - (AX - 22) * 0.18) & (AX > 16)
    put(wing, c['hull_dark'])
    put(wing & (Y < 21 + (AX - 18) * 0.32), c['hull'])
    # Wing armour stripes.
    stripe = wing & (np.abs(Y - (25 + (AX - 18) * 0.12)) < 1.2) & (AX > 24) & (AX < 50)
    put(stripe, c['plate_light'])
    # Main dome.
    dome = ((AX / 34.0) ** 2 + ((Y - 28) / 22.0) ** 2) < 1
    put(dome, c['hull_dark'])
    put(dome & (((AX / 31.0) ** 2 + ((Y - 25) / 18.0) ** 2) < 1), c['hull'])
    # A sheen across the upper dome, lit from above and left.
    sheen = ((((X + 0.5 - 50) / 26.0) ** 2 + ((Y - 14) / 8.0) ** 2) < 1) & dome
    put(sheen, c['hull_light'])
    put(dome & (Y > 38), c['hull_dark'])
    # Armour plates riveted to the dome's flanks.
    plates = dome & (AX > 21) & (AX < 30) & (Y > 16) & (Y < 30)
    put(plates, c['plate_dark'])
    put(plates & (Y < 18), c['plate'])
    for ry in (20, 26):
        put((np.abs(AX - 25.5) < 0.6) & (Y == ry), c['plate_light'])
    # Crown horns.
    horn = (Y >= 2) & (Y < 12) & (np.abs(AX - 15 + (Y - 2) * 0.4) < (Y - 1) * 0.28)
    put(horn, c['plate'])
    put(horn & (np.abs(AX - 15 + (Y - 2) * 0.4) < 0.8), c['plate_light'])
    # Lower jaw.
    jaw = (Y >= 40) & (Y < 58) & (AX < 26 - (Y - 40) * 0.7)
    put(jaw, c['plate'])
    put(jaw & (Y < 43), c['plate_light'])
    put(jaw & (Y > 53), c['plate_dark'])
    # Seams across the dome.
    for sy in (14, 33):
        put(dome & (Y == sy) & (AX > 6), c['seam'])
    put(dome & (np.abs(AX - 20) < 0.6) & (Y > 14) & (Y < 38), c['seam'])
    # Window lights along the dome.
    for wx in (24, 28, 32):
        put((np.abs(AX - wx) < 1) & (Y >= 30) & (Y <= 31), c['light'])
    # The core: a glowing eye.
    d = np.hypot(AX, (Y - 22) * 1.1)
    put(d < 9.5, c['core_ring'])
    core = d < 8
    ramp = [(255, 255, 230), (255, 240, 140), (255, 190, 60), (250, 110, 40), (200, 40, 50)]
    for i, colour in enumerate(ramp[::-1]):
        put(d < 8 - i * 1.5, colour)
    put(core & (np.hypot(AX + 2 - 0.5, Y - 19) < 1.5) & (X < 56), (255, 255, 255))

    def barrel(ax0, ax1, y0, y1):
        m = (AX >= ax0) & (AX < ax1) & (Y >= y0) & (Y < y1)
        put(m, c['gun'])
        put(m & (AX < ax0 + 1), c['gun_light'])
        put((AX >= ax0) & (AX < ax1) & (Y >= y1 - 1) & (Y < y1), c['muzzle'])

    # Guns, muzzles at the bottom of each barrel: wing tips, lower pods, inner pair,
    # and the mouth under the eye.
    barrel(46, 50, 26, 34)        # muzzles near (7, 33) and (104, 33)
    pod = (np.abs(AX - 18) < 4) & (Y >= 46) & (Y < 58)
    put(pod, c['hull_dark'])
    put(pod & (Y < 48), c['hull_light'])
    barrel(16, 20, 56, 64)        # muzzles near (37, 63) and (74, 63)
    barrel(9, 12, 38, 44)         # muzzles near (45, 43) and (66, 43)
    barrel(0, 2, 30, 34)          # the mouth at (55, 33)
    # Claws hanging from the wings, and the keel with its thruster.
    for ax0, length in ((38, 16), (30, 20)):
        t = (Y - 38) / length
        claw = (t >= 0) & (t < 1) & (np.abs(AX - ax0 + t * 4) < 2.2 * (1 - t) + 0.4)
        put(claw, c['claw'])
        put(claw & (AX < ax0 - t * 4), c['hull_light'])
    keel = (Y >= 56) & (Y < 70) & (AX < 7 - (Y - 56) * 0.3)
    put(keel, c['hull_dark'])
    put(keel & (AX < 1.5), c['hull_light'])
    flame = (Y >= 70) & (Y < 78) & (AX < 3.2 - (Y - 70) * 0.4)
    put(flame, (255, 150, 60))
    put(flame & (AX < 1.6 - (Y - 70) * 0.2), (255, 240, 170))
    # Teeth under the jaw.
    teeth = (Y >= 58) & (Y < 61) & (AX < 13) & (AX > 8) & ((np.floor(AX) % 3) < 1.5)
    put(teeth, c['claw'])
    # A dark outline holds the shape together on the black field.
    drawn = art.any(axis=2)
    grown = drawn.copy()
    grown[1:] |= drawn[:-1]
    grown[:-1] |= drawn[1:]
    grown[:, 1:] |= drawn[:, :-1]
    grown[:, :-1] |= drawn[:, 1:]
    art[grown & ~drawn] = c['outline']
    return art


def boss_sheet():
    art = scale(boss_art(), 2)
    boss = bevel(art, top=1.15, bottom=0.8, rim=35, shadow=0.75)
    # The frame of a hit: the whole ship flares white with a hot red edge.
    flash = tint(boss, (255, 240, 240), 0.6)
    edge = outline(flash, (0, 0, 0))
    flash = np.where(mask(flash)[..., None], flash, edge)
    return np.concatenate([boss, no_pure_black(flash, mask(flash))], axis=1)
