"""Small pixel-art helpers shared by the image generators."""
import numpy as np

BLACK = (0, 0, 0)


def grid(rows, palette, mirror=False):
    """Turns ASCII rows into an RGB array; '.' is pure black, the transparent colour.

    With mirror set each row is the left half and is reflected to make the right half."""
    if mirror:
        rows = [r + r[::-1] for r in rows]
    h, w = len(rows), max(len(r) for r in rows)
    out = np.zeros((h, w, 3), np.uint8)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != '.' and ch != ' ':
                out[y, x] = palette[ch]
    return out


def scale(img, k):
    return np.repeat(np.repeat(img, k, axis=0), k, axis=1)


def mask(img):
    return img.reshape(img.shape[0], img.shape[1], -1).any(axis=2)


def no_pure_black(img, m):
    """Lifts every drawn pixel that is pure black to near black so that it stays opaque."""
    out = img.copy()
    hole = m & ~img.any(axis=2)
    out[hole] = (6, 6, 10)
    return out


def paste(dst, src, x, y, transparent=True):
    h, w = src.shape[:2]
    region = dst[y:y + h, x:x + w]
    if transparent:
        m = mask(src)
        region[m] = src[m]
    else:
        region[:] = src


def clamp8(a):
    return np.clip(np.rint(a), 0, 255).astype(np.uint8)


def lerp(c0, c1, t):
    c0 = np.asarray(c0, float)
    c1 = np.asarray(c1, float)
    return c0 + (c1 - c0) * t


def outline(img, colour):
    """Draws a one-pixel outline of the given colour around the drawn pixels."""
    m = mask(img)
    grow = m.copy()
    grow[1:, :] |= m[:-1, :]
    grow[:-1, :] |= m[1:, :]
    grow[:, 1:] |= m[:, :-1]
    grow[:, :-1] |= m[:, 1:]
    out = img.copy()
    out[grow & ~m] = colour
    return out


def tint(img, colour, amount):
    """Blends the drawn pixels toward a colour, keeping the transparent black."""
    m = mask(img)
    out = img.astype(float)
    out[m] = out[m] * (1 - amount) + np.asarray(colour, float) * amount
    return clamp8(out)


def bevel(img, top=1.18, bottom=0.78, rim=40, shadow=0.7):
    """Arcade-style shading for an upscaled sprite: a vertical light ramp, a bright rim
    where the pixel above is empty and a darker edge where the pixel below is empty."""
    m = mask(img)
    h = img.shape[0]
    out = img.astype(float)
    ramp = np.linspace(top, bottom, h)[:, None, None]
    out = out * ramp
    above = np.zeros_like(m)
    above[1:] = m[:-1]
    below = np.zeros_like(m)
    below[:-1] = m[1:]
    out[m & ~above] += rim
    out[m & ~below] *= shadow
    out = clamp8(out)
    out[~m] = 0
    # Shading must never turn a drawn pixel into the transparent colour.
    return no_pure_black(out, m)
