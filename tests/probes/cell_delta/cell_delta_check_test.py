"""IsCellDeltaInvalid against a reference check: every id lies inside its table."""

import json
import os
import pathlib
import random
import subprocess
import tempfile

TYPES = {1: "bool", 2: "number", 3: "error", 4: "string", 5: "formula", 6: "richString", 7: "date"}


def inside(i, n):
    return i is not None and 0 <= i < n


def number_ok(i, v):
    return i is not None and i >= 0 and (i <= 128 or inside(i - 129, len(v["numbers"])))


def formula_ok(f, v):
    r = f.get("formulaResult")
    rid = None if r is None else r.get("valueId", 0)
    return ("formulaCalcDataId" not in f or inside(f["formulaCalcDataId"], len(v["formulaCalcDatas"]))) and (
        r is None or (rid >= 0 and (r.get("type") != "STCellValueType_string" or inside(rid, len(v["strings"])))
                      and (r.get("type") != "STCellValueType_number" or number_ok(rid, v))))


def reference_invalid(d, v, s):
    t, i = d.get("type", "STCellType_PBDEFAULT")[len("STCellType_"):], d.get("valueId")
    ok = {"PBDEFAULT": i is None, "number": number_ok(i, v), "string": inside(i, len(v["strings"])),
          "richString": inside(i, len(v["richStrings"])),
          "formula": inside(i, len(v["formulas"])) and formula_ok(v["formulas"][i], v)}.get(t, i is not None and i >= 0)
    x = s["xfs"][d["xfId"]] if inside(d.get("xfId"), len(s["xfs"])) else None
    ok = ok and ("xfId" not in d or (x is not None and all(k not in x or inside(x[k], len(s[t])) for k, t in (
        ("fontId", "fonts"), ("fillId", "fills"), ("borderId", "borders"))) and (
        "numFmtId" not in x or 0 <= x["numFmtId"] < 300 or inside(x["numFmtId"] - 300, len(s["numberFormats"])))))
    return not (ok and ("dataValidationId" not in d or inside(d["dataValidationId"], len(v["dataValidations"]))))


def some_id(rng):
    if rng.random() < 0.8:
        return rng.randint(0, 3)
    return rng.choice([-2**31, -1, 0, 1, 2, 3, 128, 129, 130, 131, 299, 300, 301, 302, 2**31 - 1, rng.randint(-5, 400)])


def maybe(rng, record, key, value):
    if rng.random() < 0.6:
        record[key] = value


def case(rng):
    counts = {k: rng.randint(0, 3) for k in ("strings", "richStrings", "numbers", "formulaCalcDatas", "dataValidations")}
    values = {k: [{}] * n for k, n in counts.items()}
    values["strings"] = ["s"] * counts["strings"]
    values["numbers"] = [0.5] * counts["numbers"]
    values["formulas"] = []
    for _ in range(rng.randint(0, 3)):
        formula = {}
        maybe(rng, formula, "formulaCalcDataId", some_id(rng))
        result = {"type": rng.choice(["STCellValueType_string", "STCellValueType_number", "STCellValueType_bool"])}
        maybe(rng, result, "valueId", some_id(rng))
        maybe(rng, formula, "formulaResult", result)
        values["formulas"].append(formula)
    styles = {k: [{}] * rng.randint(0, 3) for k in ("fonts", "fills", "borders", "numberFormats")}
    styles["xfs"] = []
    for _ in range(rng.randint(0, 3)):
        xf = {}
        for key in ("fontId", "fillId", "borderId", "numFmtId"):
            maybe(rng, xf, key, some_id(rng))
        styles["xfs"].append(xf)
    delta = {}
    if rng.random() < 0.8:
        delta["type"] = "STCellType_" + rng.choice(["PBDEFAULT"] + list(TYPES.values()))
    for key in ("valueId", "xfId", "dataValidationId"):
        maybe(rng, delta, key, some_id(rng))
    return {"cellDelta": delta, "valueDelta": values, "xfDelta": styles}


def main():
    rng = random.Random(26)
    cases = [case(rng) for _ in range(20000)]
    probe = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "cell_delta_probe"
    with tempfile.TemporaryDirectory() as folder:
        cases_path = pathlib.Path(folder, "cases")
        cases_path.write_text("\n".join(json.dumps(c) for c in cases) + "\n")
        answer = subprocess.run([probe, cases_path], check=True, capture_output=True, text=True)
        verdicts = answer.stdout.split()
    assert len(verdicts) == len(cases), (len(verdicts), len(cases))
    wrong = [(c, v) for c, v in zip(cases, verdicts) if (v == "1") != reference_invalid(c["cellDelta"], c["valueDelta"], c["xfDelta"])]
    assert not wrong, f"{len(wrong)} disagree, first {wrong[0]}"
    print(f"{len(cases)} deltas agree, {verdicts.count('1')} invalid")


main()
