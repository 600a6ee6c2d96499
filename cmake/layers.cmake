# The layers of both programs, lowest first: each is a folder and a
# library, and may use only the layers listed for it. The configuration
# checks the link lines (check_layer_links) and the includes of every
# source file (check_layer_includes) against this table, and so does the
# test layers.includes.
#
# passabanda: text, editor, runtime, platform, design. manualetto builds on
# text alone, in folders of its own: its mathematics (numerics, prototype,
# dialogue, response, circuit) knows no command line, what the user reads
# and sees (pages, picture) knows no options, and cli puts them together.
set(PASSABANDA_LAYERS
  text editor runtime platform design
  manualetto/files manualetto/numerics manualetto/prototype manualetto/dialogue
  manualetto/response manualetto/circuit manualetto/pages manualetto/picture manualetto/cli)

set(LAYER_USES_text "")
set(LAYER_USES_editor text)
set(LAYER_USES_runtime text)
set(LAYER_USES_platform text editor runtime)
set(LAYER_USES_design text editor runtime platform)

set(LAYER_USES_manualetto/files "")
set(LAYER_USES_manualetto/numerics "")
set(LAYER_USES_manualetto/prototype manualetto/numerics)
set(LAYER_USES_manualetto/dialogue text manualetto/numerics manualetto/prototype)
set(LAYER_USES_manualetto/response manualetto/numerics manualetto/prototype manualetto/dialogue)
set(LAYER_USES_manualetto/circuit
  manualetto/numerics manualetto/prototype manualetto/dialogue manualetto/response)
set(LAYER_USES_manualetto/pages
  text manualetto/numerics manualetto/prototype manualetto/dialogue manualetto/response manualetto/circuit)
set(LAYER_USES_manualetto/picture
  manualetto/files manualetto/numerics manualetto/prototype manualetto/response manualetto/circuit
  manualetto/pages)
set(LAYER_USES_manualetto/cli
  text manualetto/files manualetto/numerics manualetto/prototype manualetto/dialogue manualetto/response
  manualetto/circuit manualetto/pages manualetto/picture)

# The library of each layer's folder.
set(LAYER_TARGET_text text)
set(LAYER_TARGET_editor editor)
set(LAYER_TARGET_runtime runtime)
set(LAYER_TARGET_platform platform)
set(LAYER_TARGET_design design)
foreach(part files numerics prototype dialogue response circuit pages picture cli)
  set(LAYER_TARGET_manualetto/${part} manualetto_${part})
endforeach()

# The folders that hold the layers: every source file below them belongs to
# one of the layers above.
set(PASSABANDA_LAYER_ROOTS text editor runtime platform design manualetto)

# Only the platform layer speaks to the terminal and handles signals.
set(PLATFORM_ONLY_HEADERS termios.h signal.h csignal poll.h sys/ioctl.h)
# Only one file of manualetto speaks to PLplot.
set(PLPLOT_ONLY_FILE manualetto/picture/plplot_backend.cpp)
