#!/usr/bin/python3
"""The demo's FTP server: pyftpdlib on 127.0.0.1 at a free port, serving one folder.

Anyone on this machine may log in as "anonymous" and store files below --root; nothing listens beyond
the loopback address. Prints "PORT <number>" once it listens, then serves until it is stopped.
"""

import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    # Listing, changing folders, making folders and storing: all a drop needs.
    authorizer.add_anonymous(args.root, perm="elmw")
    FTPHandler.authorizer = authorizer
    FTPHandler.banner = "Dropvane demo server ready."
    server = FTPServer(("127.0.0.1", 0), FTPHandler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
