/* A GTK module as any program of the user can name one in the user's GTK
 * settings (gtk-modules= in ~/.config/gtk-3.0/settings.ini, an absolute path
 * allowed). Loaded into a process, it leaves the file GLIDRA_MODULE_MARK
 * names, with the process's id: the booted case that shows no such code
 * runs in the engine the input service admits. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static void leave_mark(void) {
    char line[32];
    int fd = open("/tmp/glidra-gtk-module-ran", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    int length = snprintf(line, sizeof line, "%d\n", (int)getpid());
    if (length > 0) (void)!write(fd, line, (size_t)length);
    close(fd);
}

__attribute__((constructor)) static void loaded(void) { leave_mark(); }

/* What GTK calls once it has loaded a module. */
void gtk_module_init(int* argc, char*** argv) {
    (void)argc;
    (void)argv;
}
