"""Validates pcb-offline-data JSON documents against the documented schema.

Usage: validate-json.py SCHEMA DOCUMENT...
Exits 1 naming the document and the first violation when one does not follow
the schema.
"""
import json
import sys

import jsonschema


def main():
    schema = json.load(open(sys.argv[1]))
    validator = jsonschema.Draft202012Validator(schema)
    for path in sys.argv[2:]:
        document = json.load(open(path))
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
        if errors:
            error = errors[0]
            where = "/" + "/".join(str(part) for part in error.absolute_path)
            print(f"{path}: {where}: {error.message}", file=sys.stderr)
            sys.exit(1)


if __name__ == "__main__":
    main()
