#!/usr/bin/env python3
# Remover, Turn Play, Collapse or Classic in the real program, as a new player takes it: the kind picked
# in the picker, a whole game read from screenshots and clicked to its end (in Turn Play against the
# computer, which moves by itself while the player waits; in Collapse and Classic until a row can no
# longer be pushed, with a bonus piece clicked on the way, Classic through its level ends; a game that
# ended without a bonus piece is followed by another), the name typed and found in the top 10, then
# (Remover, Turn Play) the kind's demo from the menu playing by itself until a click ends it. Uses the
# main-road test's screen reading; screenshots of each step stay in SHOTDIR.
# Usage: collapse_kinds.py PROGRAM DATATOOL DATADIR SHOTDIR KIND (KIND: remover, turn, adv or classic;
# inside an X server; exit 77 when the data is not complete).
import os
import sys
import time

KIND = sys.argv[5]
sys.argv = sys.argv[:5]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_road as road  # noqa: E402  (reads PROGRAM, DATATOOL, DATA and SHOTDIR from the arguments)
import classic_road as classic  # noqa: E402

KINDS = {"remover": 4, "turn": 8, "adv": 7, "classic": 6}  # the pack's kind indices
SAVES = {"remover": "tumbletile_2.sav", "turn": "tumbletile_3.sav", "adv": "tumbletile_1.sav",
         "classic": "tumbletile_4.sav"}  # by mode
NAME = "Clicker"
ADVANCED = road.ADVANCED
# Right of the top-10 dialog (x 6 to 786) the side panel stays in sight: beside the captions and
# numbers of Turn Play and Classic (y 290 to 360) it shows the panel's dark ground, no letter.
STRIP = (787, 290, 800, 360)


def panel_clear_of_strip(shot, title):
    x0, y0, x1, y1 = STRIP
    brightest = max(max(shot.at(x, y)) for x in range(x0, x1) for y in range(y0, y1))
    if brightest > 150:
        road.fail("%s: the side panel's letters reach the strip right of the top-10 dialog (a pixel of %d)"
                  % (title, brightest))


def play_remover(program):
    board, palette = road.pick_tiles(program, KINDS["remover"])
    shot = program.shot("remover")
    if shot.letters(road.BLOCK_CAPTION) < road.LETTERS:
        road.fail("Remover: the side panel lacks its \"for this block\" caption")
    removals = 0
    try:
        while road.groups(board) and removals < 100:
            board = road.play_one_removal(program, palette, board)
            removals += 1
    except road.GameOver:
        removals += 1
    print("Remover: %d removals, %d blocks left" % (removals, road.blocks(board)), flush=True)
    if removals < 5:
        road.fail("Remover: the game ended after %d removals" % removals)
    return road.finish(program, "Remover", NAME)


def play_turn(program):
    board, palette = road.pick_tiles(program, KINDS["turn"])
    first = program.shot("turn play")
    if first.letters(road.TURN_LINE) < road.LETTERS or not road.players_turn(first):
        road.fail("Turn Play: the side panel does not say it is the player's turn")
    panel_clear_of_strip(first, "Turn Play")
    series, current = 2, 2
    moves = computer_turns = 0
    try:
        while moves < 200:
            legal = [g for g in road.groups(board) if current <= len(g) <= series]
            if not legal:
                road.fail("Turn Play: no legal group %d-%d on the player's turn: %s" % (current, series, board))
                break
            group = max(legal, key=len)
            # The blocks the player's removal leaves: fewer on the player's next turn mean the
            # computer has moved in between (it may have done so before the board is read again).
            after = road.blocks(board) - len(group)
            board = road.play_one_removal(program, palette, board, group)
            moves += 1
            board, computer_moved = road.next_players_turn(program, palette, after)
            if computer_moved:
                computer_turns += 1
                series, current = series + 1, 2
            else:
                current = len(group) + 1
    except road.GameOver:
        pass
    print("Turn Play: %d moves of the player, %d turns of the computer" % (moves, computer_turns), flush=True)
    if computer_turns < 1:
        road.fail("Turn Play: the computer never moved")
    return road.finish(program, "Turn Play", NAME)


# What sets the rising-row kinds apart: the board, the smallest group a click removes, the removals
# the player makes whatever the board (Classic's rows are slow: the fewer, the sooner they reach the
# top), and whether the game goes in levels whose end fills and explodes the board.
RISING = {"adv": {"title": "Collapse", "geometry": ADVANCED, "smallest": 2, "removals": 3, "levels": False},
          "classic": {"title": "Classic", "geometry": road.CLASSIC, "smallest": 3, "removals": 1, "levels": True}}


def click_bonus(program, palette, board, cell, geometry):
    """Clicks a bonus piece; True when the click was taken (`bonus_taken`): it left the board with what
    it reached (the turn-over and neighbour kinds at once, the others after their fade). False when
    the rows pushed the board up before the click landed: the player clicks a piece again."""
    x, y = geometry.centre(*cell)
    program.click(x, y)  # at once: the longer the wait, the likelier a push before the click lands
    program.move(*road.REST)
    try:
        after = road.settled_board(program, palette, limit=8.0, geometry=geometry, changed_from=board)
    except RuntimeError:
        return False
    program.shot("bonus clicked")
    return road.bonus_taken(board, after, cell)


def level_ended(shot, board):
    return shot.letters(classic.COMPLETE) >= 0.5 or road.blocks(board) == len(board) * len(board[0])


def next_level(program, palette, geometry, title):
    """Waits out a level's end ("Level complete", the filler blocks, their explosion) until the next
    level's starting rows stand; False when the game ends instead (a full board may be the last one).
    A bonus stage on the way (its intro, then its full board for 25 s left to run out) is waited out
    the same way."""
    def starts(s):
        return s.letters(classic.COMPLETE) < 0.5 and \
            classic.starting_rows_only(road.read_board(s, palette, geometry), pushed=1)

    end = time.time() + 60
    while time.time() < end:
        shot = program.shot()
        if classic.game_over_stands(program, shot, palette):
            return False
        standing = program.confirmed(shot, starts, read=lambda s: classic.occupied(s, palette))
        if standing:
            program.keep(standing, "next level")
            return True
        time.sleep(0.2)
    road.fail("%s: no next level within 60 s of a level's end" % title)
    return False


def play_rising_game(program, rules, palette, tally):
    """One game of Collapse or Classic as a new player plays it: groups removed while rows rise, the
    board kept high until a bonus piece comes up and is clicked, then the rows left to rise until one
    cannot be pushed (in Classic through the level ends on the way). Counts into the tally, whose
    removals and levels are the game's own."""
    title, geometry, smallest = rules["title"], rules["geometry"], rules["smallest"]
    end = time.time() + 240
    previous, bonus_misses = None, 0
    while time.time() < end:
        shot = program.shot()
        board = road.read_board(shot, palette, geometry)
        if classic.game_over_stands(program, shot, palette):
            return
        if rules["levels"]:
            ended = program.confirmed(shot, lambda s: level_ended(s, road.read_board(s, palette, geometry)),
                                      [classic.COMPLETE], trembling=True)
            if ended:
                program.keep(ended, "level complete" if ended.letters(classic.COMPLETE) >= 0.5 else "full board")
                if not next_level(program, palette, geometry, title):
                    return
                tally["levels"] += 1
                previous = None
                continue
        # The board is read once two reads agree and it is at rest.
        if board != previous or not road.at_rest(board, geometry.split):
            previous = board
            time.sleep(0.2)
            continue
        bonuses = road.bonus_cells(board)
        if not tally["bonus"] and bonuses:
            try:
                tally["bonus"] = click_bonus(program, palette, board, bonuses[0], geometry)
            except road.GameOver:
                return  # the rows reached the top as the piece was clicked: the next game tries again
            if not tally["bonus"]:
                bonus_misses += 1
                print("%s: the click on the bonus piece at %s was not taken" % (title, bonuses[0]), flush=True)
                if bonus_misses == 6:
                    road.fail("%s: six clicks on bonus pieces did nothing" % title)
                    return
            previous = None
            continue
        # Before the bonus piece the player keeps the board from filling: the lower it stands, the
        # rarer the bonus pieces, so groups go only while fewer than three rows are free above it.
        # After two and a half minutes without one the rows are left to rise, so that the game ends.
        keep = not tally["bonus"] and time.time() < end - 90 and any(cell is not None for cell in board[2])
        if (tally["removals"] < rules["removals"] or keep) and road.groups(board, smallest):
            try:
                after = road.play_one_removal(program, palette, board, geometry=geometry, rising=True,
                                              smallest=smallest) or board
            except road.GameOver:
                return
            # A board that only the rows changed took no click: the player reads it again and
            # clicks where the group now stands.
            if road.pushed_by(board, after) is None:
                tally["removals"] += 1
            previous = None
            continue
        time.sleep(0.3)
    road.fail("%s: the game did not end in 240 s" % title)


def play_rising(program, kind):
    """Collapse or Classic played to their end until a bonus piece has been clicked on the way: the
    bonus pieces come by chance, and a game may end without one; the player then plays the new game
    that follows the top 10, up to three games."""
    rules = RISING[kind]
    title = rules["title"]
    board, palette = road.pick_tiles(program, KINDS[kind], rules["geometry"])
    panel_clear_of_strip(program.shot(title.lower()), title)
    tally = {"removals": 0, "levels": 1, "bonus": False}
    for game in range(1, 4):
        failures = len(road.failures)
        play_rising_game(program, rules, palette, tally)
        print("%s, game %d: %d removals, %d levels, a bonus piece %s" % (
            title, game, tally["removals"], tally["levels"], "used" if tally["bonus"] else "never seen"), flush=True)
        top10 = road.finish(program, title, NAME)
        if tally["bonus"] or len(road.failures) != failures:
            break
        tally.update(removals=0, levels=1)
    if not tally["bonus"]:
        road.fail("%s: no bonus piece came up to be clicked" % title)
    return top10


def kind_road(work):
    program = road.start(work, KIND)
    started = time.time()
    if KIND in RISING:
        top10 = play_rising(program, KIND)
    else:
        top10 = {"remover": play_remover, "turn": play_turn}[KIND](program)
    print("game played in %.0f s" % (time.time() - started), flush=True)
    # A Turn Play game the computer won leaves the player no points, and no top 10.
    names = road.top10_names(work, SAVES[KIND])
    if (top10 or KIND != "turn") and NAME not in names:
        road.fail("%s: the top 10 holds %s, not %r" % (KIND, names, NAME))
    if KIND not in RISING:
        road.watch_demo(program, KIND)
    road.exit_by(program, (778, 21), "the exit button")


def main():
    return road.road_main(os.path.join("clp", "tumbletile"), kind_road)


if __name__ == "__main__":
    sys.exit(main())
