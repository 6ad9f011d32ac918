"""The patch rules of the spreadsheet model's property messages over their JSON forms, as the
reference tests of this folder apply them. In JSON a wrapper or message that is set appears, an
enum only when not 0, a bool only when true and a list only when not empty."""


def is_array_op(key, value):
    return key.endswith("_op") and isinstance(value, dict) and set(value) <= {"op_type", "op_index"}


def is_tag(key, value):
    return key.endswith("_i") and isinstance(value, bool)


def merge(target, delta):
    for key, value in delta.items():
        if is_array_op(key, value):
            continue
        if is_tag(key, value):
            if value and key[:-2] not in delta:
                target.pop(key[:-2], None)
            continue
        if isinstance(value, dict) and not is_array_op(key, value):
            merge(target.setdefault(key, {}), value)
        else:
            target[key] = value  # A wrapper, an enum that is not 0, or a list: replaced.
    for key in [k for k, v in target.items() if isinstance(v, list) and k not in delta]:
        del target[key]  # A list that the patch leaves empty is emptied.
    for key in [k for k, v in target.items() if is_tag(k, v)]:
        del target[key]  # The target's own tags are cleared.
    return target
