"""What our windows look like in a screenshot or a capture (the trail's gold, the cards' dark), for the
tests that find them by their pixels."""

import math

WIDTH = 1440


def golden(pixel):
    r, g, b = pixel
    return r > 100 and r > g + 15 and g > b + 30


def marked(pixel):
    """The capture's mark, (200, 86, 66) at 95 %, over anything."""
    r, g, b = pixel
    return r > 170 and 60 < g < 120 and 40 < b < 100


def dark(pixel):
    return sum(pixel) < 120


def first_dark_run(shot, y, start, length=30):
    """The first x from `start` rightwards where `length` pixels in a row are as dark as our cards."""
    for x in range(start, WIDTH - length):
        if all(dark(shot(x + i, y)) for i in range(length)):
            return x
    return None


def trail_fault(centre, radius, before, live, where, over, beside):
    """What is wrong with a live trail round the ring (None when nothing is): where `over` holds, our window `where`
    lies over it, so the pixel is as it was or no gold; where `beside` holds, the trail shows."""
    for degrees in range(0, 360, 30):
        angle = math.radians(degrees)
        x, y = round(centre[0] + radius * math.cos(angle)), round(centre[1] + radius * math.sin(angle))
        if over(x, y):
            if live(x, y) != before(x, y) and golden(live(x, y)):
                return f"the trail at {degrees}° is drawn over {where}"
        elif beside(x, y):
            if not any(golden(live(x + dx, y + dy)) for dx in range(-3, 4) for dy in range(-3, 4)):
                return f"the trail at {degrees}° beside {where} is missing"
    return None
