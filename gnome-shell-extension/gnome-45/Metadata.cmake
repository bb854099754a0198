# The metadata of the GNOME 45 extension: GNOME 43's, for the releases that load ES modules.
#   cmake -DSOURCE=metadata.json -DOUTPUT=metadata.json -P Metadata.cmake
file(READ "${SOURCE}" metadata)
string(JSON metadata SET "${metadata}" shell-version "[\"45\", \"46\", \"47\", \"48\", \"49\"]")
file(WRITE "${OUTPUT}" "${metadata}\n")
