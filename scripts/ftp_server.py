"""The file store of the tests and the demo: one FTP folder, two accounts.

The organizer's account may read, write, rename and delete; the station's account may only list
and download, because its password ships with every station.

    /usr/bin/python3 scripts/ftp_server.py PORT FOLDER ORGANIZER_USER STATION_USER

The two passwords come from the environment (POLLARIS_FTP_ORGANIZER_SECRET and
POLLARIS_FTP_STATION_SECRET), so they never show in a process list.
"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

READ_WRITE = "elradfmwMT"
READ_ONLY = "elr"


def main():
    port, folder, organizer, station = sys.argv[1:5]
    authorizer = DummyAuthorizer()
    authorizer.add_user(organizer, os.environ["POLLARIS_FTP_ORGANIZER_SECRET"], folder,
                        perm=READ_WRITE)
    authorizer.add_user(station, os.environ["POLLARIS_FTP_STATION_SECRET"], folder,
                        perm=READ_ONLY)
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    logging.basicConfig(level=logging.INFO)
    server = FTPServer(("127.0.0.1", int(port)), handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
