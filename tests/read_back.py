"""Random edits of word models, drawn from the whole vocabulary of mutations that apply takes, and
the judgement of each by reading its package back: apply refuses the edit (1022), or the package
that it writes, imported again, holds the text and the ranges (by their places, ids and names) of
the model that it wrote beside it (`dst_path`.json), in every story, and LibreOffice reads it as
that model's text (read_back_reader.py); and the package reads, by the import and by python-docx,
as the edit means the document (read_back_intent.py: its paragraphs, tables, cells, letters,
bold, which paragraphs share a style and the letters that its bookmarks, comments and tracked
changes cover, edited here as an editor edits them), of every everyday edit and of every other
that apply repaired nothing of, and an edit followed by its undo as the document unedited; an
edit that apply must refuse (a range that disagrees with its mutation, a command stamped with
another length) is a finding where it is accepted. Everyday edits
(text or Enter typed between letters, Backspace between letters, Backspace and Delete across a
paragraph mark, a word made bold or typed over, a paragraph pasted, a table's row deleted, a
cell's text deleted) are never refused.
The documents are the fixtures and those of the corpus, templates and documents with macros
among them.

Run by hand with any seed:

    python3 tests/read_back.py --seed 7 [--edits 20] [--chain 4] [--corpus 12] [--keep FOLDER]
        [--reach]
    python3 tests/read_back.py --everyday --all --seed 7 [--edits 1]
    python3 tests/read_back.py --seed 2 --documents powertools-008-InsertedFieldCode 'fields'

Beside each document's edits, a chain of edits (--chain) edits the model that the package of the
last accepted one reads back as, half of them pastes of copied and cut spans, so that what edits
and repairs leave is edited again. The second tries only everyday edits, each kind in every kind of
place that each document holds (its body, headers, footers, notes, comments and text boxes, in
cells, controls, fields' codes and results, math arguments and tracked changes), and on the rows
and cells of every kind of place of its tables (how deep they stand, the controls about them, the
first, last or another row), over every document of the corpus. READ_BACK_OFFICE=none leaves
LibreOffice out.

It prints each finding and, last, the counts of edits accepted, refused and failed; with --reach,
before them, how many edits reached each kind of mutation and of position, and how many of those
were accepted, refused and failed: a kind that no edit reaches, or that is only ever refused, is
one that the run proves nothing of. The tests run it with the seed below
(word_read_back_corpus_test.py), and require an accepted edit of every kind that REACH names,
and with --everyday of every kind that EVERYDAY_REACH names.

This file drives the runs; the documents stand in read_back_documents.py, the edits and what
they reach in read_back_edits.py, what they mean in read_back_intent.py, the changes of the parts of the whole document (its styles,
lists, fonts, theme and settings) and the form in which they are compared in
read_back_settings.py, the kinds of position in read_back_places.py, and the jobs of import and
apply and the comparison of a model with its package in read_back_model.py."""

import argparse
import concurrent.futures
import json
import os
import pathlib
import random
import shutil
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))

# The tests of edits take the fixtures, the jobs and the comparison from here too.
import read_back_settings  # noqa: E402
from read_back_documents import (  # noqa: E402, F401
    FEATURES, FIXTURES, P, control, documents, field, footer, math, mrun, row, run_control, table,
    unnamed)
from read_back_edits import (  # noqa: E402, F401
    EVERYDAY_REACH, REACH, edits, everyday_edits, reach, reverse)
from read_back_model import (  # noqa: E402, F401
    PARAGRAPH, STORY, SUB_BEGIN, SUB_END, Refused, Unedited, apply, differences, import_model,
    judge, judge_all, judge_step, line, text_of)
from read_back_intent import Intents  # noqa: E402
from read_back_places import Places  # noqa: E402, F401
from read_back_reader import Reader  # noqa: E402

SEED = int(os.environ.get("READ_BACK_SEED", "112"))
JOBS = int(os.environ.get("READ_BACK_JOBS", "3"))
# The documents whose accepted packages LibreOffice reads too, where it is installed: "all",
# "fixtures" or "none".
OFFICE = os.environ.get("READ_BACK_OFFICE", "all")
# The edits of a model that one process judges, starting once for them all.
BATCH = 8
# The edits of the chain of each document (run_chain), and the share of them that paste a span.
CHAIN = 4
CHAIN_PASTES = 0.5


def run_document(name, model_path, source, seed, count, folder, copies, everyday_only=False,
                 pool=None, chain=0, office=0):
    """The outcomes of `count` edits of one model, whose resources are in `copies`: a list of
    (lines, outcome, what the edit reaches), and whether the document was skipped. With
    `everyday_only`, the edits are every everyday edit in every kind of place, at `count`
    positions each (everyday_edits), and each outcome other than acceptance names its place and
    kind. The edits are judged in batches (judge_all), on `pool` where one is given; a chain of
    `chain` edits more (run_chain) beside them. LibreOffice reads the packages of a share `office`
    of the accepted edits too, all of them at 1 (read_back_reader.py), and an edit whose package
    it reads otherwise than the model is a finding. Each edit is also judged against what it means
    (read_back_intent.py), taken from the model and from python-docx's reading of `source`."""
    model = json.loads(pathlib.Path(model_path).read_text())
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    # A model that does not read back unedited says nothing of edits: it is a round trip's fault.
    if pool is None:
        baseline = judge(model_path, [], False, folder, copies)
    else:
        baseline = pool.submit(judge, model_path, [], False, folder, copies).result()
    if baseline != "accepted":
        return [([], "unedited: " + baseline, set())], True
    # What an edit followed by its undo must read back as.
    unedited = folder / "unedited.json"
    shutil.copyfile(folder / "read.json", unedited)
    reader = Reader(folder / "office", office) if office else None
    if reader is not None:
        reader.keep(None, folder / "applied.docx")
    places = Places(model)
    if not places.parts.get("settings"):
        # A model that holds no settings has those of a new document, which it reads back with.
        places.parts["settings"] = read_back_settings.parts(
            json.loads(unedited.read_text())).get("settings", {})
    rng = random.Random(f"{seed}:{name}")
    intents = Intents(model, source, folder / "applied.docx")

    def meant(restores, mutations, everyday, refusal=None):
        if refusal is not None:
            return [Refused(refusal)]
        return [Unedited(unedited)] * restores + (
            [] if mutations is None else intents.of(mutations, everyday))

    if everyday_only:
        drawn = [(lines, True, where, kind, meant(restores, mutations, True))
                 for where, lines, kind, restores, mutations in everyday_edits(places, rng,
                                                                                count)]
    else:
        drawn = [(lines, plain, None, None, meant(restores, mutations, plain, refusal))
                 for lines, plain, restores, mutations, refusal in edits(places, rng, count)]

    def batch(first):
        chosen = drawn[first:first + BATCH]
        keep = None if reader is None else lambda number, package: reader.keep(first + number,
                                                                                package)
        judged = judge_all(model_path, [(lines, plain, intent)
                                        for lines, plain, _, _, intent in chosen], folder,
                           copies, keep)
        return [(lines, found if where is None or found == "accepted" else f"{where}: {found}",
                 reach(places, lines, plain, kind))
                for (lines, plain, where, kind, _), found in zip(chosen, judged)]

    batches = (pool.map if pool else map)(batch, range(0, len(drawn), BATCH))
    outcomes = [judged for found in batches for judged in found]
    if not everyday_only:
        outcomes += run_chain(name, model_path, seed, chain, folder, copies, reader,
                              len(outcomes))
    if reader is not None:
        for number, why in reader.findings().items():
            lines, _, reached = outcomes[number]
            where = drawn[number][2] if number < len(drawn) else None
            outcomes[number] = (lines, f"{where}: {why}" if where else why, reached)
    return outcomes, False


def run_chain(name, model_path, seed, steps, folder, copies, reader=None, first=0):
    """The outcomes of a chain of `steps` edits, each of the model that the package of the last
    accepted one reads back as, so that what edits and repairs leave is edited again; a share
    CHAIN_PASTES of them paste a span (read_back_paste.py). A refused edit leaves the model as it
    was, and the chain ends at its first finding, which names its step and the model it edited
    (kept with --keep). Each edit is judged as it comes, in a process of its own (judge_step),
    while the batches of the other edits run. The package of each accepted one goes to `reader`,
    where given, under its step's number behind `first`."""
    rng = random.Random(f"{seed}:{name}:chain")
    outcomes, model_path, accepted = [], pathlib.Path(model_path), 0
    for step in range(steps):
        places = Places(json.loads(model_path.read_text()))
        (lines, plain, *_), *_ = edits(places, rng, 1, CHAIN_PASTES)
        keep = None if reader is None else lambda package, key=first + step: reader.keep(
            key, package)
        found, read = judge_step(model_path, lines, plain, pathlib.Path(folder) / f"chain{step}",
                                 copies, keep)
        reached = reach(places, lines, plain) | ({"chain: an edit of a model that an edit wrote"}
                                                 if accepted else set())
        if found not in ("accepted", "refused"):
            found = f"step {step + 1} of a chain, on {model_path}: {found}"
        outcomes.append((lines, found, reached))
        if found == "accepted":
            accepted += 1
            model_path = read
        elif found != "refused":
            break
    return outcomes


def run(seed, count, corpus_count, folder, everyday_only=False, everything=False,
        names=None, chain=0, corpus_chain=None, office=OFFICE, office_share=1):
    """Every document's outcomes: {name: (outcomes, skipped)}, of the fixtures and the corpus
    documents that `names` name where given (documents), each with a chain of `chain` edits
    (run_chain), of `corpus_chain` on a corpus document where given; LibreOffice reads the accepted
    packages of the documents that `office` names ("all", "fixtures" or "none"), a share
    `office_share` of each document's (Reader). A document that gives no model is skipped, with
    why as its one outcome. The imports and the edits run on one pool of JOBS workers, a
    document's edits in batches of BATCH, each judged in one process (judge_all), and the largest
    documents are begun first, so that none is left to run alone at the end."""
    folder = pathlib.Path(folder)

    with (concurrent.futures.ThreadPoolExecutor(JOBS) as jobs,
          concurrent.futures.ThreadPoolExecutor(JOBS) as documents_pool):
        def one(entry):
            number, (name, source) = entry
            model, copies = folder / f"model{number}.json", folder / f"copies{number}"
            failure = jobs.submit(import_model, source, model, copies).result()[1]
            if failure is not None:
                return name, ([([], "no model: " + failure, set())], True)
            work = folder / f"work{number}"
            steps = chain if name in FIXTURES or corpus_chain is None else corpus_chain
            read = office_share if office == "all" or office == "fixtures" and name in FIXTURES \
                else 0
            outcomes = run_document(name, model, source, seed, count, work, copies,
                                    everyday_only, jobs, steps, read)
            if everything:
                # Over the whole corpus the copies would fill the disk.
                for done in (work, copies):
                    shutil.rmtree(done, ignore_errors=True)
                model.unlink(missing_ok=True)
            return name, outcomes

        chosen = list(enumerate(documents(folder, corpus_count, everything, names)))
        largest = sorted(chosen, key=lambda entry: -pathlib.Path(entry[1][1]).stat().st_size)
        found = dict(documents_pool.map(one, largest))
        return {name: found[name] for _, (name, _) in chosen}


def summary(results):
    """Counts of outcomes, the findings, (name, lines, finding), and the reach: for each kind of
    mutation and of position, how many edits that reach it were drawn, accepted, refused and
    failed."""
    counts = {"accepted": 0, "refused": 0, "failed": 0, "everyday refused": 0,
              "skipped documents": 0}
    findings, reached = [], {}
    for name, (outcomes, skipped) in results.items():
        if skipped:
            counts["skipped documents"] += 1
            findings.append((name, [], outcomes[0][1]))
            continue
        for lines, outcome, kinds in outcomes:
            result = outcome if outcome in ("accepted", "refused") else "failed"
            counts[result] += 1
            if result == "failed":
                counts["everyday refused"] += "an everyday edit is refused" in outcome
                findings.append((name, lines, outcome))
            for kind in kinds:
                tally = reached.setdefault(kind, {"drawn": 0, "accepted": 0, "refused": 0,
                                                  "failed": 0})
                tally["drawn"] += 1
                tally[result] += 1
    return counts, findings, reached


def main():
    parser = argparse.ArgumentParser(description=' '.join(__doc__.split('\n\n')[0].split()))
    parser.add_argument("--seed", type=int, default=SEED)
    parser.add_argument("--edits", type=int,
                        help="edits of each document (20), or with --everyday positions of each "
                        "kind of edit in each kind of place (1)")
    parser.add_argument("--corpus", type=int, default=12, help="corpus documents")
    parser.add_argument("--chain", type=int, default=CHAIN,
                        help=f"edits of each document's chain, each of the model that the last "
                        f"accepted one wrote ({CHAIN})")
    parser.add_argument("--keep", help="a folder to work in and keep")
    parser.add_argument("--reach", action="store_true",
                        help="print how many edits reach each kind of mutation and of position")
    parser.add_argument("--everyday", action="store_true",
                        help="only everyday edits, of each kind in every kind of place, at "
                        "--edits positions each")
    parser.add_argument("--all", action="store_true", help="every document of the corpus")
    parser.add_argument("--documents", nargs="+", metavar="NAME",
                        help="only these fixtures and documents of the corpus, each named as "
                        "the report names it (a corpus document with or without .docx) or by a "
                        "pattern of the shell ('powertools-RP*'), of any size or features")
    options = parser.parse_args()
    if options.edits is None:
        options.edits = 1 if options.everyday else 20
    if options.documents and (unknown := unnamed(options.documents)):
        parser.error(f"no fixture and no document of the corpus is named {unknown}")
    folder = pathlib.Path(options.keep or tempfile.mkdtemp())
    folder.mkdir(parents=True, exist_ok=True)
    try:
        counts, findings, reached = summary(run(options.seed, options.edits, options.corpus,
                                                folder, options.everyday, options.all,
                                                options.documents, options.chain))
    finally:
        if not options.keep:
            shutil.rmtree(folder)
    for name, lines, finding in findings:
        print(f"{name}: {finding}")
        for text in lines:
            print("    " + text[:400])
    if options.reach:
        print(f"{'':48} drawn accepted refused failed")
        for kind, tally in sorted(reached.items()):
            print(f"{kind:48} {tally['drawn']:5} {tally['accepted']:8} {tally['refused']:7} "
                  f"{tally['failed']:6}")
    print(json.dumps({"seed": options.seed} | counts))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
