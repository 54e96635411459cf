#!/usr/bin/env python3
# The roads' screen reading on pictures made here: letters are judged only once they stand. A text
# flying in over the place where "Game over!" stands is no game over; letters that tremble in place
# are the same letters; a board is read only once two reads agree; a click on a board the rows rise
# into is judged by what the pushes alone could have done.
# Usage: screen_reading.py (no X server needed; exit 0 when all hold).
import os
import sys
import time

sys.argv = sys.argv[:1] + ["program", "datatool", "data", "shots"]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_road as road  # noqa: E402
import classic_road as classic  # noqa: E402

W, H = 800, 600
GOLD, DARK = (230, 180, 40), (20, 20, 40)


def picture(letters, ground=DARK, bonus_pieces=(), close_button=False):
    """A window picture with letters drawn as gold strokes (two bars of a letter 36 x 44) at their
    corners, over bonus pieces (a gold frame round a dark picture) at the cells given, with the title
    bar's close button in view when asked (no dialog covers it)."""
    pixels = bytearray(bytes(ground) * (W * H))

    def paint(x0, y0, x1, y1):
        for y in range(max(0, y0), min(H, y1)):
            for x in range(max(0, x0), min(W, x1)):
                i = (y * W + x) * 3
                pixels[i:i + 3] = bytes(GOLD)

    side = int(road.ADVANCED.cell)
    for cell in bonus_pieces:
        x, y = road.ADVANCED.corner(*cell)
        for box in ((x + 1, y + 1, x + 5, y + side - 1), (x + side - 5, y + 1, x + side - 1, y + side - 1),
                    (x + 1, y + 1, x + side - 1, y + 5), (x + 1, y + side - 5, x + side - 1, y + side - 1)):
            paint(*box)
    for lx, ly in letters:
        for x0 in (lx + 4, lx + 24):
            paint(x0, ly, x0 + 8, ly + 44)
    if close_button:
        cx, cy = road.CLOSE_MARK
        paint(cx - 8, cy - 8, cx + 9, cy + 9)
    return road.Shot(b"P6\n%d %d\n255\n" % (W, H) + bytes(pixels))


# "Game over!" as it stands over the board: its first line and, two lines below, "continue".
GAME_OVER = [(140 + 42 * i, 165) for i in range(8)] + [(180 + 38 * i, 338) for i in range(6)]
# The stage's failure text at rest: two lines, further left, nothing as low as "continue".
FAILURE = [(30 + 42 * i, 165) for i in range(10)] + [(30 + 42 * i, 210) for i in range(10)]
# The stage's intro: six lines over the empty board.
INTRO = [(50 + 48 * i, 160 + 50 * line) for line in range(6) for i in range(10)]


class Screen:
    """Stands in for the program: each shot taken is the next picture of a list (the last one
    repeats), a moment's wait takes no time."""

    def __init__(self, *pictures):
        self.pictures = list(pictures)
        self.run_name = "test"

    def shot(self):
        return self.pictures.pop(0) if len(self.pictures) > 1 else self.pictures[0]

    confirmed = road.Program.confirmed
    shows_still = road.Program.shows_still


BOARD = [[1]]  # the board as read: a block in the top row, the rows could not be pushed


def board_read(shot):
    return BOARD


failures = []


def check(what, holds):
    if not holds:
        print("FAIL:", what)
        failures.append(what)


def main():
    road.MOMENT = 0
    time.sleep = lambda s: None
    # The failure text flying in: in its first picture its letters pass over "Game over!"'s place
    # with none yet where its lines begin; a moment later it stands where it belongs.
    flying = picture([(x + 110, y) for x, y in FAILURE[:8]] + GAME_OVER[8:])
    landed = picture(FAILURE)
    check("the flying letters read as \"Game over!\" in one picture (the case the roads must not judge)",
          classic.game_over(flying, board_read(flying)))
    palette = road.Palette()
    classic.read = lambda shot, p: board_read(shot)
    check("letters flying in are not judged as \"Game over!\"",
          classic.game_over_stands(Screen(landed), flying, palette) is None)
    # A text flying away: two pictures far apart over the place.
    away = picture([(x - 20 * i, y - 9 * i) for i, (x, y) in enumerate(GAME_OVER)])
    check("letters flying away are not judged as \"Game over!\"",
          classic.game_over_stands(Screen(picture([(x - 60 * i, y - 30 * i) for i, (x, y) in
                                                         enumerate(GAME_OVER)])), away, palette) is None)
    # "Game over!" trembling: each letter strays up and left by up to a third of its size.
    still = picture(GAME_OVER)
    trembled = picture([(x - (12 if i % 2 else 0), y - (14 if i % 3 else 5)) for i, (x, y) in enumerate(GAME_OVER)])
    check("\"Game over!\" that trembles in place is judged", classic.game_over_stands(
        Screen(trembled), still, palette) is not None)
    # A bonus piece where the stage's lines begin, its right side under the "G" of "Game over!": its
    # frame's left side is no letter of a stage text.
    covered = picture(GAME_OVER, bonus_pieces=[(2, 3)])
    check("\"Game over!\" over a bonus piece whose frame it half covers is judged",
          classic.game_over_stands(Screen(covered), covered, palette) is not None)
    intro = picture(INTRO)
    # The intro stands over an empty board: its letters read as blocks where they cross cells, but
    # none reach the top row.
    BOARD[:] = [[None], [1]]
    check("the stage's intro standing is no \"Game over!\"", classic.game_over_stands(Screen(intro), intro, palette) is None)
    BOARD[:] = [[1]]
    check("the screen \"game over\" is judged through the tremble", Screen(trembled).shows_still(
        "game over", still) is not None)
    check("the trembling letters are the same letters", still.same_letters(trembled, road.SCREENS["game over"][0]))
    check("letters 60 pixels on are not the same letters",
          not still.same_letters(picture([(x + 60, y) for x, y in GAME_OVER]), road.SCREENS["game over"][0]))
    # A screen whose words stand still (no tremble) must show the same pixels in both pictures.
    menu = picture([(100 + 40 * i, 515) for i in range(6)] + [(630, 538), (670, 538)] +
                   [(470 + 40 * i, 190) for i in range(4)])
    check("standing menu words are judged", Screen(menu).shows_still("menu", menu) is not None)
    moved = picture([(104 + 40 * i, 511) for i in range(6)] + [(630, 538), (670, 538)] +
                    [(470 + 40 * i, 190) for i in range(4)])
    check("menu words still landing are not judged", Screen(moved).shows_still("menu", menu) is None)
    # The board under a dialog or in view: gold tiles of a rotating-rows field where a dialog's title
    # would stand read as letters, and do not hide the board; a dialog's words where the side panel's
    # "Menu" stands (the options' "High") do not show it.
    menu_word = [(640, 445), (680, 445)]
    tiles = [(250 + 40 * i, 30) for i in range(8)]
    check("a board whose field reads as letters where a dialog's title stands is judged",
          road.shows(picture(menu_word + tiles, close_button=True), "board"))
    check("a dialog with words where \"Menu\" stands is no board",
          not road.shows(picture(menu_word + tiles), "board"))
    # A click on a board the rows rise into: a board that only pushes changed took no click.
    B, N = road.BONUS, None
    before = [[N, N, N], [N, N, N], [N, B, 1], [2, 3, 1], [1, 2, 3]]
    pushes = [
        ("no push, the bonus piece read as a block", [[N, N, N], [N, N, N], [N, 4, 1], [2, 3, 1], [1, 2, 3]], 0),
        ("one push", [[N, N, N], [N, B, 1], [2, 3, 1], [1, 2, 3], [3, 1, 2]], 1),
        ("two pushes", [[N, B, 1], [2, 3, 1], [1, 2, 3], [3, 1, 2], [2, 3, 1]], 2),
        ("the bonus piece gone, and a push", [[N, N, N], [N, N, 1], [2, 3, 1], [1, 2, 3], [3, 1, 2]], None),
        ("a group gone, the board pushed up", [[N, N, N], [N, B, N], [2, 3, N], [1, 2, 3], [3, 1, 2]], None),
        ("a push that would have pushed blocks off the top", [[2, 3, 1], [1, 2, 3], [3, 1, 2], [2, 3, 1],
                                                             [1, 2, 3]], None),
    ]
    for what, after, rows in pushes:
        check("%s: pushed by %s" % (what, rows), road.pushed_by(before, after) == rows)
    # A click on the bonus piece at (1, 2) of the board before: taken when the board changed by more
    # than pushes and the piece's column lost a bonus piece (the row pushed in last not counted).
    clicks = [
        ("the piece and the group beside it gone", [[N, N, N], [N, N, N], [N, N, N], [2, N, N], [1, 2, 3]], True),
        ("the piece gone, a push brought one into its column", [[N, N, N], [N, N, N], [2, N, N], [1, 2, 3],
                                                                [3, B, 2]], True),
        ("a push, then the group below the piece taken, the piece fallen to the row above the bottom",
         [[N, N, N], [N, N, N], [N, N, N], [2, B, N], [3, 1, 2]], False),
        ("only pushed", [[N, N, N], [N, B, 1], [2, 3, 1], [1, 2, 3], [3, 1, 2]], False),
        ("a push, then the group below the piece taken", [[N, N, N], [N, N, N], [N, B, N], [2, 2, N],
                                                          [3, 1, 2]], False),
    ]
    for what, after, taken in clicks:
        check("%s: the click %s" % (what, "was taken" if taken else "was not taken"),
              road.bonus_taken(before, after, (1, 2)) == taken)
    print("all passed" if not failures else "%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
