"""The full-screen images: title, play field, game over and the two ending pictures."""
import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from pixels import clamp8, mask, scale

W, H = 640, 480
LOGO_FONT = '/usr/share/fonts/opentype/ferrite-core/FerriteCoreDX-Black.otf'
SMALL_FONT = '/usr/share/fonts/opentype/ferrite-core/FerriteCoreDX-Regular.otf'
PLAIN_FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf'


# ---- Building blocks ----

def gradient(top, bottom, h=H, w=W, curve=1.0):
    t = (np.linspace(0, 1, h) ** curve)[:, None, None]
    row = np.asarray(top, float) * (1 - t) + np.asarray(bottom, float) * t
    return np.repeat(row, w, axis=1)


def value_noise(rng, h, w, cell):
    """Smooth noise in 0..1: a coarse random grid resized with bicubic filtering."""
    gh, gw = h // cell + 3, w // cell + 3
    coarse = Image.fromarray(clamp8(rng.uniform(0, 255, (gh, gw))))
    big = coarse.resize((gw * cell, gh * cell), Image.BICUBIC)
    return np.asarray(big, float)[cell:cell + h, cell:cell + w] / 255.0


def fractal_noise(rng, h, w, cells=(96, 48, 24, 12)):
    total, weight = np.zeros((h, w)), 0.0
    for i, cell in enumerate(cells):
        a = 0.55 ** i
        total += a * value_noise(rng, h, w, cell)
        weight += a
    return total / weight


def stars(img, rng, count, region=None, max_level=255, glints=0, avoid=None):
    """Adds a starfield: mostly faint single pixels, a few brighter ones with glints."""
    x0, y0, x1, y1 = region or (0, 0, img.shape[1], img.shape[0])
    tints = [(1.0, 1.0, 1.0), (0.75, 0.85, 1.0), (1.0, 0.9, 0.7), (0.85, 0.8, 1.0)]
    for i in range(count):
        x = int(rng.integers(x0, x1))
        y = int(rng.integers(y0, y1))
        level = max_level * (0.25 + 0.75 * rng.uniform() ** 3)
        tint = np.asarray(tints[int(rng.integers(0, len(tints)))])
        if avoid is not None and avoid(x, y):
            continue
        img[y, x] = np.maximum(img[y, x], level * tint)
        if i < glints:
            for d in (1, 2, 3):
                fade = level * (0.6 ** d) * tint
                for (gx, gy) in ((x - d, y), (x + d, y), (x, y - d), (x, y + d)):
                    if x0 <= gx < x1 and y0 <= gy < y1:
                        img[gy, gx] = np.maximum(img[gy, gx], fade)
    return img


def surface_noise(rng, r, cells=(96, 48, 24, 12)):
    """Fractal noise laid over the visible half of a sphere of radius r: rows run over
    latitude and columns over longitude, a pixel per radius-length of arc, so features
    come out at their cell size at the centre of the disc and squeeze towards the limb."""
    side = int(np.ceil(np.pi * r)) + 2
    tex = fractal_noise(rng, side, side, cells)
    # Smoothed a little: the noise comes through 8-bit images, and its heights light the
    # relief, which would show their steps.
    for axis in (0, 1):
        for _ in range(2):
            tex = (np.roll(tex, -1, axis) + tex + np.roll(tex, 1, axis)) / 3
    return tex


def sample(tex, u, v):
    """Bilinear lookup of tex at fractional column u and row v."""
    h, w = tex.shape
    u = np.clip(u, 0, w - 1.001)
    v = np.clip(v, 0, h - 1.001)
    u0, v0 = np.floor(u).astype(int), np.floor(v).astype(int)
    fu, fv = u - u0, v - v0
    top = tex[v0, u0] * (1 - fu) + tex[v0, u0 + 1] * fu
    bottom = tex[v0 + 1, u0] * (1 - fu) + tex[v0 + 1, u0 + 1] * fu
    return top * (1 - fv) + bottom * fv


def smoothstep(a, b, x):
    t = np.clip((x - a) / (b - a), 0, 1)
    return t * t * (3 - 2 * t)


def planet(img, rng, cx, cy, r, dark, light, light_dir=(-0.6, -0.5), bands=0.0,
           rim=(90, 170, 255), rim_width=18.0, rim_strength=1.0, land=None):
    """A lit sphere with banded or continental surface and a glowing atmosphere.

    The surface is laid on the sphere, so continents bend with it and thin out towards the
    limb; land is lit and shaded as the sea is, with relief from its heights, and fades into
    the haze of the atmosphere before it reaches the limb, which is smoothed over a pixel."""
    h, w = img.shape[:2]
    # Only the rows and columns the disc and its glow can reach are worked on.
    reach = r + rim_width * 6
    x0, x1 = max(0, int(cx - reach)), min(w, int(cx + reach) + 1)
    y0, y1 = max(0, int(cy - reach)), min(h, int(cy + reach) + 1)
    if x0 >= x1 or y0 >= y1:
        return img
    yy, xx = np.mgrid[y0:y1, x0:x1]
    nx = (xx + 0.5 - cx) / r
    ny = (yy + 0.5 - cy) / r
    d2 = nx * nx + ny * ny
    dist = np.sqrt(d2) * r - r  # pixels outside the limb (negative inside)
    cover = np.clip(0.5 - dist, 0, 1)  # the share of each pixel that the disc covers
    nz = np.sqrt(np.clip(1 - d2, 0, 1))
    lx, ly = light_dir
    lz = np.sqrt(max(0.0, 1 - lx * lx - ly * ly))
    lam = np.clip(nx * lx + ny * ly + nz * lz, 0, 1)
    # Where each pixel lies on the sphere, and the surface there.
    tex_map = surface_noise(rng, r)
    lon = np.arctan2(nx, np.maximum(nz, 1e-6))
    lat = np.arcsin(np.clip(ny, -1, 1))
    tex = sample(tex_map, (lon + np.pi / 2) * r, (lat + np.pi / 2) * r)
    surface = np.asarray(dark, float)[None, None] * (1 - tex[..., None] * 0.6)
    lit = np.broadcast_to(np.asarray(light, float), tex.shape + (3,)).copy()
    if bands:
        band = 0.5 + 0.5 * np.sin(ny * bands * np.pi + tex * 4.0)
        lit = lit * (0.75 + 0.25 * band[..., None])
    shade = lam ** 0.8
    if land is not None:
        sea, ground = land
        height = smoothstep(0.57, 0.75, tex)
        # An antialiased shoreline; seen edge-on at the limb, the land sinks into the sea's
        # colour before the haze takes both.
        coast = smoothstep(0.565, 0.58, tex) * smoothstep(0.1, 0.4, nz)
        # Lowlands in the ground colour, heights paler and browner.
        ground = np.asarray(ground, float)
        hills = ground * 0.7 + np.asarray((120, 100, 70), float) * 0.45
        soil = ground * (0.85 - 0.25 * height[..., None]) + hills * (0.15 + 0.25 * height[..., None])
        # Relief: slopes that face the light are brighter, those away from it darker.
        gy, gx = np.gradient(tex)
        relief = np.clip(1.0 - (gx * lx + gy * ly) * r * 0.5, 0.75, 1.25)
        land_shade = np.clip(shade * relief, 0, 1)
        shallow = np.asarray(sea, float) * (1 + 0.35 * smoothstep(0.47, 0.565, tex))[..., None]
        lit = shallow * (1 - coast[..., None]) + soil * coast[..., None]
        shade = shade * (1 - coast) + land_shade * coast
    colour = surface * (1 - shade[..., None]) + lit * shade[..., None]
    # The atmosphere's haze thickens towards the limb and hides the surface there.
    haze = np.exp(-nz / 0.15)[..., None] * 0.85
    sky = np.asarray(rim, float) * (0.25 + 0.5 * shade[..., None])
    colour = colour * (1 - haze) + sky * haze
    region = img[y0:y1, x0:x1]
    region[:] = region * (1 - cover[..., None]) + colour * cover[..., None]
    # Atmosphere: a thin bright limb inside and a soft glow outside, on the lit side most.
    facing = np.clip(0.35 + 0.65 * ((nx * lx + ny * ly) / np.maximum(np.sqrt(d2), 1e-6)), 0, 1)
    outer = np.exp(-np.clip(dist, 0, None) / rim_width) * (dist >= 0)
    inner = np.exp(-np.clip(-dist, 0, None) / (rim_width * 0.35)) * (dist < 0)
    glow = (outer * 0.8 + inner * 0.7) * facing * rim_strength
    region += glow[..., None] * np.asarray(rim, float)[None, None]
    return img


def paste_sprite(img, sprite, x, y, k=1):
    """Draws a sprite with its black left out, scaled by k."""
    s = scale(sprite, k)
    m = mask(s)
    h, w = m.shape
    region = img[y:y + h, x:x + w]
    region[m] = s[m]


def text_mask(text, font_path, size, spacing=0, shear=0.0):
    font = ImageFont.truetype(font_path, size)
    left, top, right, bottom = font.getbbox(text)
    pad = size // 2
    w = right - left + pad * 2 + spacing * len(text)
    h = bottom - top + pad * 2
    im = Image.new('L', (w, h), 0)
    d = ImageDraw.Draw(im)
    x = pad - left
    for ch in text:
        d.text((x, pad - top), ch, font=font, fill=255)
        x += font.getlength(ch) + spacing
    if shear:
        im = im.transform(im.size, Image.AFFINE, (1, shear, -shear * h / 2, 0, 1, 0),
                          resample=Image.BICUBIC)
    box = im.getbbox()
    return np.asarray(im.crop(box), float) / 255.0


def dilate(m, radius):
    im = Image.fromarray(clamp8(m * 255))
    im = im.filter(ImageFilter.MaxFilter(radius * 2 + 1))
    return np.asarray(im, float) / 255.0


def blur(m, radius):
    im = Image.fromarray(clamp8(m * 255))
    return np.asarray(im.filter(ImageFilter.GaussianBlur(radius)), float) / 255.0


def composite(img, alpha, colour, x, y):
    """Blends a colour (or a colour image of alpha's size) into img through alpha."""
    h, w = alpha.shape
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(img.shape[1], x + w), min(img.shape[0], y + h)
    a = alpha[y0 - y:y1 - y, x0 - x:x1 - x][..., None]
    c = np.asarray(colour, float)
    if c.ndim == 3:
        c = c[y0 - y:y1 - y, x0 - x:x1 - x]
    img[y0:y1, x0:x1] = img[y0:y1, x0:x1] * (1 - a) + c * a


def add_glow(img, alpha, colour, x, y, strength=1.0):
    h, w = alpha.shape
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(img.shape[1], x + w), min(img.shape[0], y + h)
    a = alpha[y0 - y:y1 - y, x0 - x:x1 - x][..., None]
    img[y0:y1, x0:x1] += a * np.asarray(colour, float) * strength


def logo(img, text, cx, top, size, stops, outline_colour, glow_colour, shear=-0.18,
         spacing=4, cut_lines=True):
    """An arcade logo: metallic vertical gradient, cut lines, a dark outline, a glow."""
    m = text_mask(text, LOGO_FONT, size, spacing=spacing, shear=shear)
    pad = 14
    m = np.pad(m, pad)
    h, w = m.shape
    x = int(cx - w / 2)
    # Gradient fill through the letters' height.
    rows = np.nonzero(m.max(axis=1) > 0.5)[0]
    t = np.clip((np.arange(h) - rows[0]) / max(1, rows[-1] - rows[0]), 0, 1)
    fill = np.zeros((h, 3))
    positions = np.linspace(0, 1, len(stops))
    for ch in range(3):
        fill[:, ch] = np.interp(t, positions, [s[ch] for s in stops])
    fill = np.repeat(fill[:, None, :], w, axis=1)
    if cut_lines:
        # Two thin dark cuts across the lower half, a classic chrome-logo touch.
        for frac in (0.62, 0.78):
            y_cut = int(rows[0] + frac * (rows[-1] - rows[0]))
            fill[y_cut] *= 0.35
    glow = blur(dilate(m, 4), 8)
    add_glow(img, glow, glow_colour, x, top, 0.9)
    shadow = dilate(m, 3)
    composite(img, blur(shadow, 1.5), (0, 0, 0), x + 5, top + 6)
    composite(img, shadow, outline_colour, x, top)
    composite(img, m, fill, x, top)
    # A hot highlight along the upper edges of the letters.
    edge = np.clip(m - np.roll(m, 2, axis=0), 0, 1) * 0.8
    composite(img, edge, (255, 255, 255), x, top)
    return x, top, w, h


def caption(img, text, x, y, size, colour, font=SMALL_FONT, shadow=True, spacing=1):
    m = text_mask(text, font, size, spacing=spacing)
    if shadow:
        composite(img, dilate(m, 1), (0, 0, 0), x + 1, y + 1)
    composite(img, m, colour, x, y)
    return m.shape


def darken_box(img, x0, y0, x1, y1, level, feather=6):
    """Darkens a rectangle with soft edges so that text over it reads clearly."""
    h, w = img.shape[:2]
    yy, xx = np.mgrid[0:h, 0:w]
    dx = np.maximum(np.maximum(x0 - xx, xx - x1), 0)
    dy = np.maximum(np.maximum(y0 - yy, yy - y1), 0)
    d = np.hypot(dx, dy)
    a = np.clip(1 - d / feather, 0, 1) * (1 - level)
    img *= (1 - a)[..., None]


def finish(img):
    return clamp8(img)


# ---- The screens ----

# The play area ends at FIELD_RIGHT; the heads-up display's column lies right of the frame.
FIELD_RIGHT = 486
PANEL_LEFT = 492
GROUND_Y = 448


def play_field(rng):
    img = np.zeros((H, W, 3))
    # Black sky with faint stars: the invaders and the boss are drawn opaque, so the play
    # area stays black around them.
    stars(img[:, :FIELD_RIGHT], rng, 260, max_level=150, glints=0)
    stars(img[:, :FIELD_RIGHT], rng, 14, region=(0, 0, FIELD_RIGHT, GROUND_Y - 6),
          max_level=230, glints=14)
    # The ground: a glowing line under the ship and a dark base with a faint grid.
    base = img[GROUND_Y + 2:, :FIELD_RIGHT]
    base[:] = gradient((10, 24, 30), (4, 10, 16), h=base.shape[0], w=base.shape[1])
    for gx in range(8, FIELD_RIGHT, 24):
        base[:, gx] += (6, 16, 18)
    img[GROUND_Y, :FIELD_RIGHT] = (60, 220, 170)
    img[GROUND_Y + 1, :FIELD_RIGHT] = (20, 110, 90)
    img[GROUND_Y - 1, :FIELD_RIGHT] = (12, 50, 42)
    # The frame between the field and the panel.
    img[:, FIELD_RIGHT:FIELD_RIGHT + 1] = (90, 100, 125)
    img[:, FIELD_RIGHT + 1:FIELD_RIGHT + 3] = (175, 185, 205)
    img[:, FIELD_RIGHT + 3:FIELD_RIGHT + 5] = (120, 130, 152)
    img[:, FIELD_RIGHT + 5:PANEL_LEFT] = (70, 78, 98)
    # The panel: light brushed steel so that the black text reads at every row.
    panel = gradient((214, 220, 230), (192, 200, 214), w=W - PANEL_LEFT)
    brushed = value_noise(rng, H, W - PANEL_LEFT, 3)
    panel += (brushed[..., None] - 0.5) * 6
    img[:, PANEL_LEFT:] = panel
    # Engraved dividers between the groups of the display, in the gaps between text rows.
    for y in (118, 226, 396):
        img[y, PANEL_LEFT + 2:W - 2] = (150, 158, 175)
        img[y + 1, PANEL_LEFT + 2:W - 2] = (240, 244, 250)
    # A header strip above the first row with the game's name.
    img[0:16, PANEL_LEFT:] = gradient((40, 48, 80), (24, 28, 52), h=16, w=W - PANEL_LEFT)
    img[16, PANEL_LEFT:] = (120, 130, 160)
    m = text_mask('CORVESSA', LOGO_FONT, 12, spacing=2)
    hh, ww = m.shape
    composite(img, m, (255, 210, 90), PANEL_LEFT + (W - PANEL_LEFT - ww) // 2, 8 - hh // 2)
    # Bevelled panel edges.
    img[:, PANEL_LEFT] = (245, 248, 252)
    img[:, W - 1] = (140, 148, 165)
    img[H - 1, PANEL_LEFT:] = (140, 148, 165)
    return finish(img)


def title(rng, tiles):
    img = gradient((0, 0, 6), (14, 8, 40), curve=1.4)
    neb = fractal_noise(rng, H, W)
    img += (np.clip(neb - 0.45, 0, 1) ** 2)[..., None] * np.asarray((160, 60, 200)) * 0.9
    stars(img, rng, 420, max_level=200, glints=18)
    # A giant world rising at the bottom, lit from above.
    planet(img, rng, cx=320, cy=H + 560, r=640, dark=(6, 8, 30), light=(40, 90, 170),
           light_dir=(-0.2, -0.95), bands=11.0, rim=(70, 180, 255), rim_width=14)
    # A small moon to the left.
    planet(img, rng, cx=70, cy=262, r=30, dark=(10, 6, 16), light=(210, 160, 120),
           light_dir=(0.7, -0.5), rim=(255, 160, 90), rim_width=5, rim_strength=0.5)
    # A wave of invaders over the ship, one of them hit by its shots.
    for kind, x, y in [(2, 176, 206), (2, 240, 206), (2, 368, 206), (2, 432, 206),
                       (1, 208, 244), (1, 400, 244), (0, 240, 282), (0, 368, 282)]:
        paste_sprite(img, tiles['invader'][kind], x, y, 2)
    paste_sprite(img, tiles['blast'][2], 288, 198, 2)
    for sy in (300, 264, 240):
        paste_sprite(img, tiles['shot'], 318, sy, 2)
    paste_sprite(img, tiles['ship'], 288, 330, 2)
    logo(img, 'CORVESSA', 320, 48, 68,
         stops=[(255, 255, 220), (255, 220, 90), (255, 140, 40), (220, 40, 60), (120, 10, 60)],
         outline_colour=(30, 8, 40), glow_colour=(255, 80, 160))
    caption(img, 'Ver2.2', 494, 146, 16, (150, 220, 255), font=PLAIN_FONT, spacing=2)
    # Keep the prompt's row quiet: (200, 382), 192 x 16 pixels of cyan text.
    darken_box(img, 196, 378, 396, 402, 0.55, feather=24)
    return finish(img)


def game_over(rng, tiles):
    img = gradient((8, 0, 4), (40, 4, 10), curve=1.2)
    neb = fractal_noise(rng, H, W)
    img += (np.clip(neb - 0.5, 0, 1) ** 2)[..., None] * np.asarray((200, 40, 30))
    stars(img, rng, 300, max_level=150, glints=8)
    # A burning world below.
    planet(img, rng, cx=320, cy=H + 300, r=420, dark=(20, 4, 4), light=(170, 60, 20),
           light_dir=(0.0, -1.0), rim=(255, 90, 30), rim_width=22, land=((60, 14, 10), (190, 80, 20)))
    # The formation triumphant above.
    for row, kind in enumerate((2, 1, 0)):
        for col in range(7):
            paste_sprite(img, tiles['invader'][kind], 96 + col * 64, 60 + row * 36, 2)
    logo(img, 'GAME OVER', 320, 196, 62,
         stops=[(255, 240, 240), (255, 120, 120), (210, 20, 40), (90, 0, 20)],
         outline_colour=(20, 0, 0), glow_colour=(255, 30, 30), spacing=3)
    paste_sprite(img, tiles['blast'][3], 288, 360, 2)
    return finish(img)


def ending1(rng, tiles):
    img = gradient((2, 2, 14), (10, 14, 46), curve=1.3)
    neb = fractal_noise(rng, H, W)
    img += (np.clip(neb - 0.5, 0, 1) ** 2)[..., None] * np.asarray((70, 40, 140))
    stars(img, rng, 380, max_level=160, glints=10)
    # The home world at the left edge, sunrise on its limb; the band where the credits
    # roll (x 140 to 600) stays dark.
    planet(img, rng, cx=-250, cy=300, r=360, dark=(4, 10, 20), light=(60, 140, 110),
           light_dir=(0.85, -0.3), rim=(255, 180, 90), rim_width=14,
           land=((20, 60, 130), (70, 140, 70)))
    # The sun rising behind it.
    yy, xx = np.mgrid[0:H, 0:W]
    sun = np.exp(-(((xx - 104) / 30.0) ** 2 + ((yy - 60) / 30.0) ** 2))
    img += sun[..., None] * np.asarray((255, 220, 160))
    # A faint nebula across the sky, kept dim.
    cloud = fractal_noise(rng, H, W, cells=(160, 80, 40, 20))
    img += (np.clip(cloud - 0.42, 0, 1) ** 1.5)[..., None] * np.asarray((90, 40, 120))
    # The ship climbing away from home, its exhaust trail behind it.
    for i in range(60):
        img[398 + i, 119:121] += np.asarray((80, 170, 255)) * (1 - i / 60) ** 1.5
    paste_sprite(img, tiles['ship'], 104, 382, 1)
    # Soften whatever is bright in the credits' band.
    band = np.clip((xx - 120) / 40.0, 0, 1) * np.clip((630 - xx) / 40.0, 0, 1)
    lum = img.mean(axis=2)
    over = np.clip(lum - 70, 0, None)
    img -= (band * over / np.maximum(lum, 1))[..., None] * img * 0.7
    return finish(img)


def ending2(rng, tiles):
    img = gradient((4, 8, 30), (30, 18, 56), curve=0.9)
    neb = fractal_noise(rng, H, W)
    img += (np.clip(neb - 0.45, 0, 1) ** 2)[..., None] * np.asarray((120, 60, 160))
    stars(img, rng, 300, region=(0, 0, W, 300), max_level=200, glints=12)
    # Home: a blue world filling the lower right, the sun's light on its rim.
    planet(img, rng, cx=570, cy=560, r=330, dark=(4, 8, 24), light=(80, 150, 220),
           light_dir=(-0.5, -0.8), rim=(150, 220, 255), rim_width=20,
           land=((30, 80, 170), (90, 160, 80)))
    # The ship, escorted by its last shots, over the horizon.
    paste_sprite(img, tiles['ship'], 330, 250, 2)
    logo(img, 'THE END', 320, 96, 78,
         stops=[(255, 255, 255), (200, 240, 255), (90, 180, 255), (40, 80, 200)],
         outline_colour=(5, 10, 40), glow_colour=(80, 160, 255), spacing=8, cut_lines=False)
    caption(img, 'PEACE RETURNS TO THE STARS', 196, 200, 16, (255, 220, 150))
    # The prompt's row, (32, 460), 192 x 16 pixels of cyan text, lies on the dark sky
    # left of the planet.
    return finish(img)
