# The layers of the program, lowest first: each is a folder and a library,
# and may use only the layers listed for it. The build checks the link
# lines against this table (check_layer_links), and a test checks the
# includes of every source file against it (tests/layers).
set(PASSABANDA_LAYERS text editor runtime platform design manualetto)

set(LAYER_USES_text "")
set(LAYER_USES_editor text)
set(LAYER_USES_runtime text)
set(LAYER_USES_platform text editor runtime)
set(LAYER_USES_design text editor runtime platform)
set(LAYER_USES_manualetto text)

# The library of each layer's folder.
set(LAYER_TARGET_text text)
set(LAYER_TARGET_editor editor)
set(LAYER_TARGET_runtime runtime)
set(LAYER_TARGET_platform platform)
set(LAYER_TARGET_design design)
set(LAYER_TARGET_manualetto manualetto_core)

# Only the platform layer speaks to the terminal and handles signals.
set(PLATFORM_ONLY_HEADERS termios.h signal.h csignal poll.h sys/ioctl.h)
