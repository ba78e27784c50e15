# SPDX-License-Identifier: GPL-3.0-or-later
# Copies SRC to DST only when DST does not exist, so the player's saved file survives a rebuild.
if(NOT EXISTS "${DST}")
    file(COPY_FILE "${SRC}" "${DST}")
endif()
