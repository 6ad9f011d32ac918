"""Where the blocks of a compound file's streams lie, as a legacy .doc, .xls or .ppt holds them."""

FREE_OR_END = 0xFFFFFFFA
MAIN_STREAMS = {".doc": "WordDocument", ".xls": "Workbook", ".ppt": "PowerPoint Document"}


def _chain(table, start, limit):
    sector, chain = start, []
    while sector < min(FREE_OR_END, len(table)) and len(chain) < limit:
        chain.append(sector)
        sector = table[sector]
    return chain


def stream_blocks(data, name):
    """The offsets in `data` of the blocks of its stream `name` (of the big blocks' table: a
    stream smaller than the small blocks' limit gives none), and the size of a block."""
    size = 1 << int.from_bytes(data[0x1E:0x20], "little")
    at = lambda sector: (sector + 1) * size  # noqa: E731
    word = lambda offset: int.from_bytes(data[offset:offset + 4], "little")  # noqa: E731
    fat_sectors = [word(0x4C + 4 * i) for i in range(min(109, word(0x2C)))]
    table = [word(at(sector) + 4 * i) for sector in fat_sectors for i in range(size // 4)]
    limit = len(data) // size + 1
    for sector in _chain(table, word(0x30), limit):
        for entry in range(at(sector), at(sector) + size, 128):
            length = int.from_bytes(data[entry + 64:entry + 66], "little")
            if data[entry:entry + max(0, length - 2)].decode("utf-16-le", "replace") != name:
                continue
            if word(entry + 120) < word(0x38):
                return [], size
            return [at(block) for block in _chain(table, word(entry + 116), limit)], size
    return [], size


def zeroed_block(data, name, index):
    """`data` with the block `index` of its stream `name` zeroed, as a disk or a transfer may
    lose one; None where that stream has no such block."""
    blocks, size = stream_blocks(data, name)
    if index >= len(blocks):
        return None
    data = bytearray(data)
    data[blocks[index]:blocks[index] + size] = bytes(size)
    return bytes(data)
