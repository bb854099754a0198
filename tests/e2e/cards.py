"""What our windows look like in a screenshot or a capture (the trail's gold, the cards' dark), for the
tests that find them by their pixels."""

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
