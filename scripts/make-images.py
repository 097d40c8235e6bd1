#!/usr/bin/python3
# Draws the images embedded in the program: the maker's logo, the application icon and one
# box image per product, into resources/. Run it again after changing a design; its output
# is committed, so building the program does not need it.
#
# Developer tool only: needs Python 3 with PIL (Debian: python3-pil) and the Liberation fonts
# (Debian: fonts-liberation).

import math
import os
import random

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/liberation"
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

SCALE = 2           # everything is drawn at twice the size, then reduced: smooth edges
BOX_SIZE = 600      # the box images' design units
BOX_PIXELS = 256    # their stored size: cards draw them in at most 122 points, twice that on 2x screens
LINE = 7 * SCALE // 2   # width of the lit traces on the displays
ORANGE = (255, 121, 43)
LIGHT = (236, 240, 244)


def font(style, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, "LiberationSans-%s.ttf" % style), int(size))


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def with_alpha(colour, alpha):
    return colour[:3] + (alpha,)


def vertical_gradient(size, top, bottom):
    width, height = size
    column = Image.new("RGB", (1, height))
    for y in range(height):
        column.putpixel((0, y), mix(top, bottom, y / max(1, height - 1)))
    return column.resize((width, height))


def rounded_mask(size, box, radius):
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=radius, fill=255)
    return mask


def fitted_font(draw, text, style, max_size, max_width, spacing=0):
    size = max_size
    while size > 8:
        f = font(style, size)
        if spaced_width(draw, text, f, spacing) <= max_width:
            return f
        size -= 2
    return font(style, size)


def spaced_width(draw, text, f, spacing):
    return sum(draw.textlength(c, font=f) for c in text) + spacing * (len(text) - 1)


def draw_spaced(draw, centre_x, y, text, f, fill, spacing):
    x = centre_x - spaced_width(draw, text, f, spacing) / 2
    for c in text:
        draw.text((x, y), c, font=f, fill=fill)
        x += draw.textlength(c, font=f) + spacing


def glow_layer(size, paint, colour, blur):
    """A motif drawn sharp over a blurred copy of itself, like a lit display."""
    sharp = Image.new("RGBA", size, (0, 0, 0, 0))
    paint(ImageDraw.Draw(sharp), colour)
    halo = sharp.filter(ImageFilter.GaussianBlur(blur))
    wide = sharp.filter(ImageFilter.GaussianBlur(blur * 3))
    lit = Image.alpha_composite(Image.alpha_composite(wide, halo), halo)
    return Image.alpha_composite(lit, sharp)


# ---------------------------------------------------------------------------------------------
# Display motifs: each gets the drawing context, the display rectangle and the accent colour.

def motif_oscillator(draw, rect, colour):
    x0, y0, x1, y1 = rect
    mid = (y0 + y1) / 2
    amp = (y1 - y0) * 0.32
    points = []
    for i in range(0, 401):
        t = i / 400
        phase = t * math.pi * 2 * 3
        value = math.sin(phase) * 0.7 + math.sin(phase * 2.01) * 0.25 + math.sin(phase * 5) * 0.08
        points.append((x0 + t * (x1 - x0), mid - value * amp * (0.55 + 0.45 * math.sin(t * math.pi))))
    draw.line(points, fill=colour, width=LINE, joint="curve")
    draw.line([(x0, mid), (x1, mid)], fill=with_alpha(colour, 70), width=SCALE)


def motif_pads(draw, rect, colour):
    x0, y0, x1, y1 = rect
    cols, rows = 8, 4
    gap = 10 * SCALE
    w = (x1 - x0 - gap * (cols - 1)) / cols
    h = (y1 - y0 - gap * (rows - 1)) / rows
    lit = random.Random(7)
    for r in range(rows):
        for c in range(cols):
            on = lit.random() < 0.45 or (c % 4 == 0 and r == rows - 1)
            box = (x0 + c * (w + gap), y0 + r * (h + gap), x0 + c * (w + gap) + w, y0 + r * (h + gap) + h)
            draw.rounded_rectangle(box, radius=6 * SCALE, fill=with_alpha(colour, 235 if on else 45),
                                   outline=with_alpha(colour, 150), width=SCALE)


def motif_vu(draw, rect, colour):
    x0, y0, x1, y1 = rect
    cx, cy = (x0 + x1) / 2, y1 - 12 * SCALE
    radius = (y1 - y0) * 0.85
    box = (cx - radius, cy - radius, cx + radius, cy + radius)
    draw.arc(box, 200, 340, fill=colour, width=4 * SCALE)
    draw.arc(box, 310, 340, fill=(255, 70, 60, 255), width=8 * SCALE)
    for i in range(11):
        angle = math.radians(200 + i * 14)
        inner = radius - (22 if i % 5 == 0 else 12) * SCALE
        draw.line([(cx + math.cos(angle) * inner, cy + math.sin(angle) * inner),
                   (cx + math.cos(angle) * radius, cy + math.sin(angle) * radius)], fill=colour, width=3 * SCALE)
    needle = math.radians(292)
    draw.line([(cx, cy), (cx + math.cos(needle) * (radius - 8 * SCALE), cy + math.sin(needle) * (radius - 8 * SCALE))],
              fill=LIGHT, width=4 * SCALE)
    draw.ellipse((cx - 12 * SCALE, cy - 12 * SCALE, cx + 12 * SCALE, cy + 12 * SCALE), fill=colour)


def motif_eq(draw, rect, colour):
    x0, y0, x1, y1 = rect
    mid = (y0 + y1) / 2
    for i in range(1, 8):
        x = x0 + i * (x1 - x0) / 8
        draw.line([(x, y0), (x, y1)], fill=with_alpha(colour, 40), width=SCALE)
    bands = [(0.15, 0.55, 0.10), (0.45, -0.45, 0.08), (0.78, 0.7, 0.07)]
    points = []
    for i in range(0, 401):
        t = i / 400
        value = sum(gain * math.exp(-((t - centre) ** 2) / (2 * width ** 2)) for centre, gain, width in bands)
        points.append((x0 + t * (x1 - x0), mid - value * (y1 - y0) * 0.45))
    draw.polygon(points + [(x1, mid), (x0, mid)], fill=with_alpha(colour, 55))
    draw.line(points, fill=colour, width=LINE, joint="curve")
    for centre, gain, _ in bands:
        px, py = x0 + centre * (x1 - x0), mid - gain * (y1 - y0) * 0.45
        draw.ellipse((px - 9 * SCALE, py - 9 * SCALE, px + 9 * SCALE, py + 9 * SCALE), outline=LIGHT, width=2 * SCALE)


def motif_clipped(draw, rect, colour):
    x0, y0, x1, y1 = rect
    mid = (y0 + y1) / 2
    amp = (y1 - y0) * 0.42
    points = []
    for i in range(0, 401):
        t = i / 400
        value = math.tanh(4.0 * math.sin(t * math.pi * 2 * 4)) * 0.9
        points.append((x0 + t * (x1 - x0), mid - value * amp))
    draw.line([(x0, mid - amp * 0.9), (x1, mid - amp * 0.9)], fill=with_alpha(colour, 80), width=SCALE)
    draw.line([(x0, mid + amp * 0.9), (x1, mid + amp * 0.9)], fill=with_alpha(colour, 80), width=SCALE)
    draw.line(points, fill=colour, width=LINE, joint="curve")


def motif_decay(draw, rect, colour):
    x0, y0, x1, y1 = rect
    taps = 14
    for i in range(taps):
        x = x0 + (i + 0.5) * (x1 - x0) / taps
        height = (y1 - y0) * 0.92 * math.exp(-i * 0.22)
        draw.rounded_rectangle((x - 7 * SCALE, y1 - height, x + 7 * SCALE, y1), radius=4 * SCALE,
                               fill=with_alpha(colour, 255 - i * 12))
    points = [(x0 + t / 100 * (x1 - x0), y1 - (y1 - y0) * 0.92 * math.exp(-t / 100 * taps * 0.22)) for t in range(101)]
    draw.line(points, fill=LIGHT, width=2 * SCALE)


def motif_steps(draw, rect, colour):
    x0, y0, x1, y1 = rect
    mid = (y0 + y1) / 2
    amp = (y1 - y0) * 0.4
    steps = 24
    points = []
    for i in range(steps):
        t0, t1 = i / steps, (i + 1) / steps
        value = round(math.sin(t0 * math.pi * 2 * 2) * 4) / 4
        y = mid - value * amp
        points += [(x0 + t0 * (x1 - x0), y), (x0 + t1 * (x1 - x0), y)]
    smooth = [(x0 + t / 200 * (x1 - x0), mid - math.sin(t / 200 * math.pi * 4) * amp) for t in range(201)]
    draw.line(smooth, fill=with_alpha(LIGHT, 90), width=SCALE)
    draw.line(points, fill=colour, width=LINE)


def motif_strings(draw, rect, colour):
    x0, y0, x1, y1 = rect
    strings = 6
    for s in range(strings):
        y = y0 + (s + 0.5) * (y1 - y0) / strings
        amp = (y1 - y0) / strings * 0.38 * (1 - s * 0.1)
        points = [(x0 + t / 200 * (x1 - x0),
                   y + math.sin(t / 200 * math.pi) * math.sin(t / 200 * math.pi * (3 + s)) * amp) for t in range(201)]
        draw.line(points, fill=with_alpha(colour, 255 - s * 20), width=(3 + (strings - s) // 2) * SCALE // 2)


def motif_bundle(draw, rect, colour):
    x0, y0, x1, y1 = rect
    members = [hex_colour("ffb030"), hex_colour("3fd48a"), hex_colour("ff4a4a")]
    width = (x1 - x0) / 3
    for i, member in enumerate(members):
        cx = x0 + width * (i + 0.5)
        cy = (y0 + y1) / 2
        radius = min(width, y1 - y0) * 0.34
        draw.ellipse((cx - radius, cy - radius, cx + radius, cy + radius), outline=member + (255,), width=6 * SCALE)
        angle = math.radians(-60 + i * 50)
        draw.line([(cx, cy), (cx + math.sin(angle) * radius * 0.8, cy - math.cos(angle) * radius * 0.8)],
                  fill=LIGHT, width=5 * SCALE)
        draw.ellipse((cx - 8 * SCALE, cy - 8 * SCALE, cx + 8 * SCALE, cy + 8 * SCALE), fill=member)


def motif_spectrum(draw, rect, colour):
    x0, y0, x1, y1 = rect
    bars = 28
    width = (x1 - x0) / bars
    shape = random.Random(3)
    for i in range(bars):
        t = i / bars
        level = (0.35 + 0.55 * math.exp(-((t - 0.3) ** 2) / 0.05) + 0.25 * shape.random()) * (1 - t * 0.35)
        top = y1 - min(1.0, level) * (y1 - y0)
        draw.rectangle((x0 + i * width + 2 * SCALE, top, x0 + (i + 1) * width - 2 * SCALE, y1),
                       fill=with_alpha(mix(colour, LIGHT, t * 0.4), 230))


def motif_scope(draw, rect, colour):
    x0, y0, x1, y1 = rect
    for i in range(1, 10):
        x = x0 + i * (x1 - x0) / 10
        draw.line([(x, y0), (x, y1)], fill=with_alpha(colour, 35), width=SCALE)
    for i in range(1, 4):
        y = y0 + i * (y1 - y0) / 4
        draw.line([(x0, y), (x1, y)], fill=with_alpha(colour, 35), width=SCALE)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    radius = (y1 - y0) * 0.42
    points = [(cx + math.sin(t / 300 * math.pi * 2 * 3) * radius * 1.6,
               cy + math.sin(t / 300 * math.pi * 2 * 2 + 0.6) * radius) for t in range(301)]
    draw.line(points, fill=colour, width=LINE, joint="curve")


# ---------------------------------------------------------------------------------------------
# Box images: a plug-in faceplate on a transparent ground.

PRODUCTS = [
    # file, name on the panel, tag, top, bottom, accent, motif, knob labels
    ("nembra-x-pro.png", "NEMBRA X PRO", "INSTRUMENT", "2a1446", "0d0618", "d25cff", motif_oscillator,
     ["CUTOFF", "RESO", "DRIVE", "SPREAD"]),
    ("kalbrin-pro.png", "KALBRIN PRO", "INSTRUMENT", "0d3a40", "051417", "32e0d2", motif_pads,
     ["SWING", "TONE", "DECAY", "MIX"]),
    ("rondel.png", "KRD RONDEL", "COMPRESSOR", "4a3010", "160d03", "ffb030", motif_vu,
     ["THRESH", "RATIO", "ATTACK", "MAKEUP"]),
    ("kestrin.png", "KRD KESTRIN", "EQUALISER", "123d27", "04130b", "3fd48a", motif_eq,
     ["LOW", "MID", "HIGH", "OUTPUT"]),
    ("valdor.png", "KRD VALDOR", "DISTORTION", "4a0f12", "150304", "ff4a4a", motif_clipped,
     ["DRIVE", "BIAS", "TONE", "MIX"]),
    ("lumbra.png", "KRD LUMBRA", "REVERB", "122a52", "040b1a", "5aa8ff", motif_decay,
     ["SIZE", "DECAY", "DAMP", "MIX"]),
    ("grivel.png", "KRD GRIVEL", "BITCRUSHER", "3a3a40", "111114", "f2d43a", motif_steps,
     ["BITS", "RATE", "JITTER", "MIX"]),
    ("torvine.png", "TOLVAK TORVINE", "STRINGS", "4a2c18", "170c05", "f0b878", motif_strings,
     ["BOW", "BODY", "VIBRATO", "ROOM"]),
    ("bundle-fx.png", "KRD BUNDLE FX", "EFFECTS BUNDLE", "30343c", "0c0e12", "ff792b", motif_bundle,
     ["RONDEL", "KESTRIN", "VALDOR", "OUTPUT"]),
    ("nembra-fx-pro.png", "NEMBRA FX PRO", "EFFECTS", "1c1440", "080616", "8c7bff", motif_spectrum,
     ["CHORUS", "DELAY", "PHASER", "MIX"]),
    ("ossaly.png", "KRD OSSALY", "FREE TOOL", "1f3a12", "081104", "a6f23c", motif_scope,
     ["TIME", "GAIN", "TRIGGER", "HOLD"]),
]


def draw_knob(image, centre, radius, accent, value, label):
    draw = ImageDraw.Draw(image)
    cx, cy = centre
    shadow = Image.new("RGBA", image.size, (0, 0, 0, 0))
    ImageDraw.Draw(shadow).ellipse((cx - radius, cy - radius + 6 * SCALE, cx + radius, cy + radius + 6 * SCALE),
                                   fill=(0, 0, 0, 150))
    image.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(6 * SCALE)))
    ring = radius + 9 * SCALE
    draw.arc((cx - ring, cy - ring, cx + ring, cy + ring), 135, 405, fill=(255, 255, 255, 40), width=4 * SCALE)
    draw.arc((cx - ring, cy - ring, cx + ring, cy + ring), 135, 135 + 270 * value, fill=accent + (255,), width=4 * SCALE)
    knob = vertical_gradient((2 * radius, 2 * radius), (92, 96, 104), (30, 32, 36)).convert("RGBA")
    knob.putalpha(rounded_mask(knob.size, (0, 0, 2 * radius - 1, 2 * radius - 1), radius))
    image.alpha_composite(knob, (int(cx - radius), int(cy - radius)))
    draw.ellipse((cx - radius * 0.78, cy - radius * 0.78, cx + radius * 0.78, cy + radius * 0.78), fill=(40, 42, 47))
    angle = math.radians(135 + 270 * value)
    draw.line([(cx + math.cos(angle) * radius * 0.25, cy + math.sin(angle) * radius * 0.25),
               (cx + math.cos(angle) * radius * 0.7, cy + math.sin(angle) * radius * 0.7)], fill=LIGHT, width=4 * SCALE)
    f = font("Bold", 15 * SCALE)
    draw_spaced(draw, cx, cy + ring + 10 * SCALE, label, f, (200, 205, 212), 1 * SCALE)


def make_box(file_name, title, tag, top, bottom, accent, motif, labels):
    size = BOX_SIZE * SCALE
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    margin = 34 * SCALE
    panel_box = (margin, margin, size - margin, size - margin)
    radius = 30 * SCALE
    top, bottom, accent = hex_colour(top), hex_colour(bottom), hex_colour(accent)

    shadow = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).rounded_rectangle((margin, margin + 10 * SCALE, size - margin, size - margin + 10 * SCALE),
                                             radius=radius, fill=(0, 0, 0, 170))
    image.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(12 * SCALE)))

    panel = vertical_gradient((size, size), top, bottom).convert("RGBA")
    panel.putalpha(rounded_mask((size, size), panel_box, radius))
    image.alpha_composite(panel)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle(panel_box, radius=radius, outline=mix(top, LIGHT, 0.35) + (255,), width=2 * SCALE)
    draw.rectangle((margin + radius, margin + 2 * SCALE, size - margin - radius, margin + 8 * SCALE), fill=accent)

    inner_left, inner_right = margin + 36 * SCALE, size - margin - 36 * SCALE
    draw.text((inner_left, margin + 28 * SCALE), "TOLVAK", font=font("Bold", 20 * SCALE), fill=ORANGE)
    tag_font = font("Bold", 15 * SCALE)
    draw.text((inner_right - draw.textlength(tag, font=tag_font), margin + 31 * SCALE), tag, font=tag_font,
              fill=mix(accent, LIGHT, 0.3))

    title_font = fitted_font(draw, title, "Bold", 64 * SCALE, inner_right - inner_left, 2 * SCALE)
    draw_spaced(draw, size / 2, margin + 66 * SCALE, title, title_font, LIGHT, 2 * SCALE)

    screen = (inner_left, margin + 160 * SCALE, inner_right, margin + 350 * SCALE)
    draw.rounded_rectangle(screen, radius=14 * SCALE, fill=mix(bottom, (0, 0, 0), 0.55) + (255,),
                           outline=mix(accent, bottom, 0.6) + (255,), width=2 * SCALE)
    pad = 22 * SCALE
    motif_rect = (screen[0] + pad, screen[1] + pad, screen[2] - pad, screen[3] - pad)
    image.alpha_composite(glow_layer((size, size), lambda d, c: motif(d, motif_rect, c), accent + (255,), 7 * SCALE))

    knob_radius = 30 * SCALE
    knob_y = margin + 420 * SCALE
    step = (inner_right - inner_left) / len(labels)
    values = random.Random(file_name)
    for i, label in enumerate(labels):
        draw_knob(image, (inner_left + step * (i + 0.5), knob_y), knob_radius, accent,
                  0.25 + values.random() * 0.6, label)

    save(image, file_name, BOX_PIXELS, BOX_PIXELS)


# ---------------------------------------------------------------------------------------------
# The maker's logo (for the dark sidebar) and the application icon.

def draw_mark(draw, centre, radius, colour, ground):
    """A stylised T inside a ring: the maker's mark."""
    cx, cy = centre
    draw.ellipse((cx - radius, cy - radius, cx + radius, cy + radius), outline=colour, width=int(radius * 0.16))
    bar = radius * 0.17
    draw.rectangle((cx - radius * 0.52, cy - radius * 0.42, cx + radius * 0.52, cy - radius * 0.42 + bar * 2), fill=colour)
    draw.rectangle((cx - bar, cy - radius * 0.42, cx + bar, cy + radius * 0.56), fill=colour)


def make_logo():
    width, height = 414, 378      # three times the 138 x 126 space the window gives it
    w, h = width * SCALE, height * SCALE
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw_mark(draw, (w / 2, h * 0.3), h * 0.2, ORANGE + (255,), None)
    word_font = fitted_font(draw, "TOLVAK", "Bold", h * 0.26, w * 0.92, 6 * SCALE)
    draw_spaced(draw, w / 2, h * 0.54, "TOLVAK", word_font, LIGHT + (255,), 6 * SCALE)
    sub_font = font("Bold", h * 0.075)
    draw_spaced(draw, w / 2, h * 0.85, "SOFTWARE", sub_font, ORANGE + (255,), 10 * SCALE)
    save(image, "TOLVAK-Software-Transparent-Logo.png", width, height)


def make_icon():
    side = 256
    s = side * SCALE
    image = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ground = vertical_gradient((s, s), (34, 42, 52), (12, 15, 20)).convert("RGBA")
    ground.putalpha(rounded_mask((s, s), (8 * SCALE, 8 * SCALE, s - 8 * SCALE, s - 8 * SCALE), 48 * SCALE))
    image.alpha_composite(ground)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((8 * SCALE, 8 * SCALE, s - 8 * SCALE, s - 8 * SCALE), radius=48 * SCALE,
                           outline=ORANGE + (255,), width=5 * SCALE)
    wave_rect = (40 * SCALE, 40 * SCALE, s - 40 * SCALE, 120 * SCALE)
    image.alpha_composite(glow_layer((s, s), lambda d, c: motif_oscillator(d, wave_rect, c), ORANGE + (255,), 5 * SCALE))
    draw = ImageDraw.Draw(image)
    krd_font = fitted_font(draw, "KRD", "Bold", 96 * SCALE, s - 70 * SCALE, 4 * SCALE)
    draw_spaced(draw, s / 2, 126 * SCALE, "KRD", krd_font, LIGHT + (255,), 4 * SCALE)
    save(image, "KRD-Software-Center-Icon.png", side, side)


def save(image, file_name, width, height):
    image.resize((width, height), Image.LANCZOS).save(os.path.join(OUT_DIR, file_name), optimize=True)


def main():
    make_logo()
    make_icon()
    for product in PRODUCTS:
        make_box(*product)


if __name__ == "__main__":
    main()
