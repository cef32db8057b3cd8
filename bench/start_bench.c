/* The program's start as a whole process, for `make bench-start`: the title screen, the main
 * menu and the exit, from a key script (the script console) and from keys typed into a
 * pseudo-terminal (the terminal console), each run beside an empty C program in turn. Prints
 * the median wall time and peak memory of each, and their ratios. Every run is a child of this
 * small program, so that a child's peak memory is its own and not that of a larger parent.
 *   start_bench PROGRAM EMPTY-PROGRAM DIRECTORY [RUNS]
 * DIRECTORY holds vardek.hlp; the runs leave their settings file there, so that every run but
 * the first starts as a user's usual start does, with one. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum { MAX_RUNS = 1000 };

struct Run {
    double millis;
    long peak_kb;
};

static double now_millis(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static void fail(const char* what) {
    fprintf(stderr, "start_bench: %s: %s\n", what, strerror(errno));
    exit(1);
}

static struct Run reap(pid_t pid, double started) {
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) fail("wait4");
    struct Run run = {now_millis() - started, usage.ru_maxrss};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "start_bench: a run ended with status %d\n", status);
        exit(1);
    }
    return run;
}

/* The script console: VARDEK_KEYS names the key script, the snapshots go nowhere. */
static struct Run run_script(const char* program) {
    const double started = now_millis();
    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        setenv("VARDEK_CONSOLE", "script", 1);
        setenv("VARDEK_KEYS", "start.keys", 1);
        setenv("VARDEK_SCREEN", "/dev/null", 1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        execl(program, program, (char*)NULL);
        _exit(127);
    }
    return reap(pid, started);
}

/* Reads what the terminal side writes until `millis` have passed without output (or it ends). */
static void drain(int fd, int millis) {
    char buffer[65536];
    struct pollfd p = {fd, POLLIN, 0};
    while (poll(&p, 1, millis) > 0) {
        if (read(fd, buffer, sizeof buffer) <= 0) return;
    }
}

/* The terminal console on an 80 x 25 pseudo-terminal: a key once the screen is quiet. */
static struct Run run_terminal(const char* program) {
    static const char* const keys[] = {" ", "\033[21~", "y"}; /* SPACE, F10, y */
    struct winsize size = {25, 80, 0, 0};
    int fd = -1;
    const double started = now_millis();
    const pid_t pid = forkpty(&fd, NULL, NULL, &size);
    if (pid < 0) fail("forkpty");
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        unsetenv("VARDEK_CONSOLE");
        execl(program, program, (char*)NULL);
        _exit(127);
    }
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
        drain(fd, 150);
        if (write(fd, keys[i], strlen(keys[i])) < 0) fail("write to the terminal");
    }
    drain(fd, 1000);
    struct Run run = reap(pid, started);
    close(fd);
    return run;
}

static struct Run run_empty(const char* program) {
    const double started = now_millis();
    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        execl(program, program, (char*)NULL);
        _exit(127);
    }
    return reap(pid, started);
}

static int by_millis(const void* a, const void* b) {
    const double x = ((const struct Run*)a)->millis, y = ((const struct Run*)b)->millis;
    return (x > y) - (x < y);
}
static int by_peak(const void* a, const void* b) {
    const long x = ((const struct Run*)a)->peak_kb, y = ((const struct Run*)b)->peak_kb;
    return (x > y) - (x < y);
}

/* The medians of the runs' times and of their peaks, each taken on its own. */
static struct Run median(struct Run* runs, int count) {
    struct Run m;
    qsort(runs, (size_t)count, sizeof *runs, by_millis);
    m.millis = runs[count / 2].millis;
    qsort(runs, (size_t)count, sizeof *runs, by_peak);
    m.peak_kb = runs[count / 2].peak_kb;
    return m;
}

static void report(const char* name, struct Run ours, struct Run empty) {
    printf("%-18s %8.2f ms %7.2f MB    empty C program %6.2f ms %5.2f MB    time %4.2fx\n", name,
           ours.millis, (double)ours.peak_kb / 1024.0, empty.millis, (double)empty.peak_kb / 1024.0,
           ours.millis / empty.millis);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: start_bench PROGRAM EMPTY-PROGRAM DIRECTORY [RUNS]\n");
        return 2;
    }
    const char *program = argv[1], *empty = argv[2];
    const int runs = argc > 4 ? atoi(argv[4]) : 200;
    if (runs < 1 || runs > MAX_RUNS) {
        fprintf(stderr, "start_bench: RUNS must be 1 to %d\n", MAX_RUNS);
        return 2;
    }
    if (chdir(argv[3]) != 0) fail(argv[3]);
    FILE* keys = fopen("start.keys", "w");
    if (!keys || fputs("SPACE F10 y\n", keys) < 0 || fclose(keys) != 0) fail("start.keys");

    static struct Run ours[MAX_RUNS], floor[MAX_RUNS];
    run_script(program); /* the settings file written once */
    for (int i = 0; i < runs; ++i) {
        ours[i] = run_script(program);
        floor[i] = run_empty(empty);
    }
    report("script console", median(ours, runs), median(floor, runs));
    const int typed = runs < 20 ? runs : 20; /* each run waits for its screens to settle */
    for (int i = 0; i < typed; ++i) {
        ours[i] = run_terminal(program);
        floor[i] = run_empty(empty);
    }
    /* Its time is mostly the pauses that wait for its screens, so only its memory is shown. */
    const struct Run typed_ours = median(ours, typed), typed_floor = median(floor, typed);
    printf("%-18s %11s %7.2f MB    empty C program %9s %5.2f MB\n", "terminal console", "",
           (double)typed_ours.peak_kb / 1024.0, "", (double)typed_floor.peak_kb / 1024.0);
    printf("\nTargets: at most 2x the empty program's time, under 4 MB.\n");
    return 0;
}
