"""Random choices that can be made again."""

import os
import random


def new_chance():
    """A generator whose seed is printed; QM7_SEED sets it."""
    seed = int(os.environ.get("QM7_SEED") or random.getrandbits(32))
    print(f"QM7_SEED={seed}")
    return random.Random(seed)
