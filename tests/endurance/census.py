"""What a router holds when it is at rest, to tell whether it holds more than it did."""

import collections
import re

from virtual_router import wait_for

# The allocator's lists settle a few pages above where they started.
MEMORY_SLACK_KB = 64

PROCESSES = """
for p in /proc/[0-9]*; do
    [ $p != /proc/$$ ] && read name <$p/comm || continue
    set -- $p/fd/*
    echo $name $# $(grep RssAnon $p/status)
done 2>/dev/null; true"""
LISTS = {
    "files": "find /var ! -type d",
    "segments": "cat /proc/sysvipc/shm",
    "semaphores": "cat /proc/sysvipc/sem",
    "routes": "ip route show table all; ip rule",
    "packet rules": "nft list ruleset",
}


def take_census(board):
    """Amounts by their names. A zombie counts as a process."""
    census = collections.Counter()
    for line in board.router.run(PROCESSES).text.splitlines():
        name, descriptors, memory = re.fullmatch(r"(.*?) (\d+)(?: RssAnon: (\d+) kB)?", line).groups()
        census[f"processes of {name}"] += 1
        census[f"descriptors of {name}"] += int(descriptors)
        census[f"memory of {name}"] += int(memory or 0)
    for name, command in LISTS.items():
        census[name] = len(board.router.run(command, check=False).text.splitlines())
    for line in board.switch_tables().splitlines():
        census[f"switch rules of {line.partition(':')[0]}"] += 1
    return census


def growth(before, after):
    def allowed(name):
        return before[name] + (MEMORY_SLACK_KB if name.startswith("memory") else 0)

    return {name: (before[name], amount) for name, amount in after.items() if amount > allowed(name)}


def census_at_rest(board):
    """Short-lived programs come and go, so each amount is the least of several looks."""
    census = take_census(board)
    for _ in range(10):
        census &= take_census(board)
    return census


def assert_no_growth(board, before):
    grown = {}

    def has_settled():
        nonlocal grown
        after = census_at_rest(board)
        grown = growth(before, after)
        return not grown and after

    try:
        after = wait_for(has_settled)
    except AssertionError:
        raise AssertionError(f"grown (before, after): {grown}") from None
    for kind in ("processes", "descriptors", "memory", "switch rules"):
        totals = [sum(n for name, n in c.items() if name.startswith(kind)) for c in (before, after)]
        print(f"{kind}: {totals[0]} before, {totals[1]} after")
