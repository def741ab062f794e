# shellcheck shell=bash
# Sourced first by the scripts that run a Wayland desktop: own_mount_namespace STATUS SCRIPT ARGS
# runs SCRIPT again with ARGS in a mount namespace of its own, where the desktop gets an empty
# /tmp/.X11-unix for its XWayland (and GNOME an empty /run/systemd) without touching the
# machine's; inside it, it returns. Where no such namespace can be made (it needs root), it ends
# the script with STATUS (77, "skipped", for a test).
own_mount_namespace() {
    local status=$1
    shift
    [ "${ZALINDO_WAYLAND_NS:-}" = 1 ] && return 0
    [ "$(id -u)" -eq 0 ] && unshare -m --propagation private true 2>/dev/null ||
        { echo "SKIP: needs root and a mount namespace of its own" >&2; exit "$status"; }
    exec env ZALINDO_WAYLAND_NS=1 unshare -m --propagation private "$@"
}
