"""The picture a capture handed the page, as the tests read it: the PNG inside its data URL, and that PNG's pixels."""

import base64
import subprocess

PNG_DATA_URL = "data:image/png;base64,"


def png_from_data_url(url):
    """The PNG bytes of a PNG data URL; an AssertionError for anything else."""
    if not url.startswith(PNG_DATA_URL):
        raise AssertionError(f"not a PNG data URL: {url[:40]!r}")
    return base64.b64decode(url[len(PNG_DATA_URL):], validate=True)


def rgb_pixels(png):
    """(rgb, width, height): the picture's samples, three bytes a pixel, row by row."""
    size = subprocess.run(["identify", "-format", "%w %h", "png:-"], input=png, capture_output=True,
                          check=True).stdout.split()
    rgb = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png, capture_output=True,
                         check=True).stdout
    return rgb, int(size[0]), int(size[1])
