"""The function table against reference lists: every predefined function of the file format (the
list that openpyxl ships) and every function that files store with a future-function prefix has a
row, each with the prefix that files store, and no other name carries one."""

import os
import pathlib
import subprocess

from openpyxl.utils import FORMULAE

# The functions that came after the first edition of the file format, stored as "_xlfn.NAME".
FUTURE = """
    ACOT ACOTH ANCHORARRAY ARABIC ARRAYTOTEXT BETA.DIST BETA.INV BINOM.DIST BINOM.DIST.RANGE
    BINOM.INV BITAND BITLSHIFT BITOR BITRSHIFT BITXOR BYCOL BYROW CEILING.MATH CEILING.PRECISE
    CHISQ.DIST CHISQ.DIST.RT CHISQ.INV CHISQ.INV.RT CHISQ.TEST CHOOSECOLS CHOOSEROWS COMBINA
    CONCAT CONFIDENCE.NORM CONFIDENCE.T COT COTH COVARIANCE.P COVARIANCE.S CSC CSCH DAYS DECIMAL
    DROP ERF.PRECISE ERFC.PRECISE EXPAND EXPON.DIST F.DIST F.DIST.RT F.INV F.INV.RT F.TEST
    FLOOR.MATH FLOOR.PRECISE FORECAST.ETS FORECAST.ETS.CONFINT FORECAST.ETS.SEASONALITY
    FORECAST.ETS.STAT FORECAST.LINEAR FORMULATEXT GAMMA GAMMA.DIST GAMMA.INV GAMMALN.PRECISE
    GAUSS HSTACK HYPGEOM.DIST IFNA IFS IMCOSH IMCOT IMCSC IMCSCH IMSEC IMSECH IMSINH IMTAN
    ISFORMULA ISOMITTED ISOWEEKNUM LAMBDA LET LOGNORM.DIST LOGNORM.INV MAKEARRAY MAP MAXIFS
    MINIFS MODE.MULT MODE.SNGL MUNIT NEGBINOM.DIST NORM.DIST NORM.INV NORM.S.DIST NORM.S.INV
    NUMBERVALUE PDURATION PERCENTILE.EXC PERCENTILE.INC PERCENTRANK.EXC PERCENTRANK.INC
    PERMUTATIONA PHI POISSON.DIST QUARTILE.EXC QUARTILE.INC RANDARRAY RANK.AVG RANK.EQ REDUCE
    RRI SCAN SEC SECH SEQUENCE SHEET SHEETS SINGLE SKEW.P SORTBY STDEV.P STDEV.S SWITCH T.DIST
    T.DIST.2T T.DIST.RT T.INV T.INV.2T T.TEST TAKE TEXTAFTER TEXTBEFORE TEXTJOIN TEXTSPLIT TOCOL
    TOROW UNICHAR UNICODE UNIQUE VALUETOTEXT VAR.P VAR.S VSTACK WEIBULL.DIST WRAPCOLS WRAPROWS
    XLOOKUP XMATCH XOR Z.TEST
""".split()
# Files store AGGREGATE as "_xlfn.AGGREGATE" too, and a reader that lacks the prefix does not
# know the function.
FUTURE.append("AGGREGATE")
# The two worksheet-array functions, stored as "_xlfn._xlws.NAME".
WORKSHEET_ARRAY = ["FILTER", "SORT"]


def main():
    probe = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "formula_probe"
    out = subprocess.run([probe], input="functions\n", check=True, capture_output=True, text=True)
    rows = {}
    for line in out.stdout.splitlines():
        if not line:
            break
        name, prefix, kinds, repeat, result = line.split("\t")
        rows[name] = prefix
    # openpyxl's set runs a few names together ("STDEV STDEVA"); each word is a name.
    predefined = {word for entry in FORMULAE for word in entry.split()}
    assert len(predefined) > 350, len(predefined)
    missing = sorted(predefined - rows.keys())
    assert not missing, f"predefined functions without a row: {missing}"
    for name in predefined:
        assert rows[name] == "", f"{name} is stored without a prefix, not {rows[name]!r}"
    want = {name: "_xlfn." for name in FUTURE}
    want.update({name: "_xlfn._xlws." for name in WORKSHEET_ARRAY})
    assert len(want) == 150, len(want)
    missing = sorted(want.keys() - rows.keys())
    assert not missing, f"future functions without a row: {missing}"
    wrong = sorted((name, rows[name], prefix) for name, prefix in want.items() if rows[name] != prefix)
    assert not wrong, f"wrong prefixes: {wrong}"
    extra = sorted(name for name, prefix in rows.items() if prefix and name not in want)
    assert not extra, f"prefixed but not future functions: {extra}"
    print(f"{len(rows)} rows; {len(predefined)} predefined and {len(want)} future functions agree")


main()
