"""Python's http.server (HTTP/1.0, as `python3 -m http.server` runs it) with holds, for the
updater's end-to-end tests: a file for which FILE.hold exists is sent in part (its first
1024 bytes), and the rest only once FILE.hold is gone (60 s at most), so that a test can look
at the updater while it is connected in the middle of a download.

usage: updater_server.py DIRECTORY ADDRESS PORT
"""
import functools
import http.server
import os
import sys
import time

FIRST_PART = 1024
HOLD_LIMIT_S = 60


class HoldingHandler(http.server.SimpleHTTPRequestHandler):
    def copyfile(self, source, outputfile):
        hold = self.translate_path(self.path) + ".hold"
        if os.path.exists(hold):
            outputfile.write(source.read(FIRST_PART))
            outputfile.flush()
            deadline = time.monotonic() + HOLD_LIMIT_S
            while os.path.exists(hold) and time.monotonic() < deadline:
                time.sleep(0.05)
        super().copyfile(source, outputfile)


def main(directory, address, port):
    handler = functools.partial(HoldingHandler, directory=directory)
    with http.server.ThreadingHTTPServer((address, int(port)), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main(*sys.argv[1:])
