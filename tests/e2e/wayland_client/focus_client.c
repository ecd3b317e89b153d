/* A Wayland client of the tests: one window filling the output in a single colour, which
 * reports on standard output (one line each, flushed) when it gains or loses the keyboard
 * focus ("focus in", "focus out"), and answers a click of the first button on it with an
 * activation token minted by the compositor from that click ("token <token>"), the way a
 * launcher or a panel gets the token it hands to a program it starts. It ends when the
 * compositor goes. */
#define _GNU_SOURCE
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

/* The Linux input event code of the left button, which is how wl_pointer.button names buttons;
   pointer_button ignores every other code. */
#define BUTTON_LEFT 0x110

/* State shared by every listener through its data pointer. main fills it, the registry listener
   binds the globals into it, and the seat listener adds the pointer and keyboard when the
   compositor reports them. width and height start at 640 by 480 and may be replaced by a toplevel
   configure, but only before the buffer exists, so the buffer always matches them. */
struct client {
    struct wl_display* display;
    struct wl_compositor* compositor;
    struct wl_shm* shm;
    struct wl_seat* seat;
    struct wl_pointer* pointer;
    struct wl_keyboard* keyboard;
    struct xdg_wm_base* wm_base;
    /* Stays NULL when the compositor offers no activation global; pointer_button then ignores
       clicks, and main prints "no activation". */
    struct xdg_activation_v1* activation;
    struct wl_surface* surface;
    struct xdg_surface* xdg_surface;
    struct xdg_toplevel* toplevel;
    /* Made once, on the first surface configure, and attached again on every later configure; it
       is never remade or resized. */
    struct wl_buffer* buffer;
    int32_t width;
    int32_t height;
    /* The XRGB8888 value written into every pixel; main sets a default and replaces it with its
       hexadecimal argument when there is one. */
    uint32_t colour;
};

/* The flush sends each line at once, so a test reading the pipe sees an event as it happens and
   not when the stdio buffer fills. */
static void say(const char* line) {
    printf("%s\n", line);
    fflush(stdout);
}

/* Makes an anonymous memfd of width by height 32-bit pixels, fills it with the colour, and shares
   it with the compositor through a pool of one buffer. For 640 by 480 the stride is 2560 bytes and
   the size 1228800 bytes, so the loop writes 307200 pixels. Returns NULL if the file cannot be
   made, sized or mapped. */
static struct wl_buffer* filled_buffer(struct client* c) {
    const int32_t stride = c->width * 4;
    const size_t size = (size_t)stride * (size_t)c->height;
    /* MFD_CLOEXEC keeps the descriptor out of child processes; memfd_create needs the _GNU_SOURCE
       defined at the top. */
    const int fd = memfd_create("focus-client", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, (off_t)size) != 0) {
        return NULL;
    }
    uint32_t* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return NULL;
    }
    for (size_t i = 0; i < size / 4; ++i) {
        pixels[i] = c->colour;
    }
    /* The mapping is only needed for the fill; the pixels stay in the memfd, which the compositor
       maps for itself through the pool. */
    munmap(pixels, size);
    struct wl_shm_pool* pool = wl_shm_create_pool(c->shm, fd, (int32_t)size);
    struct wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, c->width, c->height, stride, WL_SHM_FORMAT_XRGB8888);
    /* Destroying the pool and closing the descriptor here is allowed: the memory lives on as long
       as a buffer made from the pool exists. */
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

/* Runs when the compositor has minted the token; the line is printed and flushed, then the token
   object is destroyed, since each one answers a single request. */
static void token_done(void* data, struct xdg_activation_token_v1* token, const char* text) {
    (void)data;
    printf("token %s\n", text);
    fflush(stdout);
    xdg_activation_token_v1_destroy(token);
}

static const struct xdg_activation_token_v1_listener token_listener = {.done = token_done};

static void pointer_enter(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s,
                          wl_fixed_t x, wl_fixed_t y) {
    (void)data, (void)p, (void)serial, (void)s, (void)x, (void)y;
}
static void pointer_leave(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s) {
    (void)data, (void)p, (void)serial, (void)s;
}
static void pointer_motion(void* data, struct wl_pointer* p, uint32_t time, wl_fixed_t x,
                           wl_fixed_t y) {
    (void)data, (void)p, (void)time, (void)x, (void)y;
}
/* Asks for a new token on each press of the left button. The press's serial and the seat tie the
   token to that click, and the surface names the window that asks; commit sends the request, and
   the answer comes later through token_done. Releases, other buttons and a compositor without
   activation do nothing. */
static void pointer_button(void* data, struct wl_pointer* p, uint32_t serial, uint32_t time,
                           uint32_t button, uint32_t state) {
    (void)p, (void)time;
    struct client* c = data;
    if (button != BUTTON_LEFT || state != WL_POINTER_BUTTON_STATE_PRESSED ||
        c->activation == NULL) {
        return;
    }
    struct xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(c->activation);
    xdg_activation_token_v1_add_listener(token, &token_listener, c);
    xdg_activation_token_v1_set_serial(token, serial, c->seat);
    xdg_activation_token_v1_set_surface(token, c->surface);
    xdg_activation_token_v1_commit(token);
}
static void pointer_axis(void* data, struct wl_pointer* p, uint32_t time, uint32_t axis,
                         wl_fixed_t value) {
    (void)data, (void)p, (void)time, (void)axis, (void)value;
}
/* Every slot is filled, even with empty handlers, because an event arriving for an empty slot
   would call a null function. */
static const struct wl_pointer_listener pointer_listener = {
    .enter = pointer_enter,
    .leave = pointer_leave,
    .motion = pointer_motion,
    .button = pointer_button,
    .axis = pointer_axis,
};

/* The keymap is not used, but the descriptor now belongs to this client, so it is closed to avoid
   leaking one per keymap event. */
static void keyboard_keymap(void* data, struct wl_keyboard* k, uint32_t format, int32_t fd,
                            uint32_t size) {
    (void)data, (void)k, (void)format, (void)size;
    close(fd);
}
/* The client has one surface, so each keyboard enter means that window gained the focus; the keys
   already held are ignored. */
static void keyboard_enter(void* data, struct wl_keyboard* k, uint32_t serial, struct wl_surface* s,
                           struct wl_array* keys) {
    (void)data, (void)k, (void)serial, (void)s, (void)keys;
    say("focus in");
}
static void keyboard_leave(void* data, struct wl_keyboard* k, uint32_t serial,
                           struct wl_surface* s) {
    (void)data, (void)k, (void)serial, (void)s;
    say("focus out");
}
static void keyboard_key(void* data, struct wl_keyboard* k, uint32_t serial, uint32_t time,
                         uint32_t key, uint32_t state) {
    (void)data, (void)k, (void)serial, (void)time, (void)key, (void)state;
}
static void keyboard_modifiers(void* data, struct wl_keyboard* k, uint32_t serial,
                               uint32_t depressed, uint32_t latched, uint32_t locked,
                               uint32_t group) {
    (void)data, (void)k, (void)serial, (void)depressed, (void)latched, (void)locked, (void)group;
}
static void keyboard_repeat(void* data, struct wl_keyboard* k, int32_t rate, int32_t delay) {
    (void)data, (void)k, (void)rate, (void)delay;
}
static const struct wl_keyboard_listener keyboard_listener = {
    .keymap = keyboard_keymap,
    .enter = keyboard_enter,
    .leave = keyboard_leave,
    .key = keyboard_key,
    .modifiers = keyboard_modifiers,
    .repeat_info = keyboard_repeat,
};

/* Creates the pointer and keyboard the first time the seat reports them; the NULL checks keep a
   repeated capabilities event from making a second object with a second listener. Losing a
   capability later releases nothing. */
static void seat_capabilities(void* data, struct wl_seat* seat, uint32_t caps) {
    struct client* c = data;
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && c->pointer == NULL) {
        c->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(c->pointer, &pointer_listener, c);
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && c->keyboard == NULL) {
        c->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(c->keyboard, &keyboard_listener, c);
    }
}
static void seat_name(void* data, struct wl_seat* seat, const char* name) {
    (void)data, (void)seat, (void)name;
}
static const struct wl_seat_listener seat_listener = {
    .capabilities = seat_capabilities,
    .name = seat_name,
};

/* Answering pings keeps the compositor from treating the client as unresponsive. */
static void wm_base_ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
    (void)data;
    xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener wm_base_listener = {.ping = wm_base_ping};

/* Every configure is acknowledged before the surface is committed with content. The first one
   makes the buffer at the size a toplevel configure may just have set. Failing to make it ends the
   process, since a window that never gets content is never shown and can never take the focus. */
static void surface_configure(void* data, struct xdg_surface* s, uint32_t serial) {
    struct client* c = data;
    xdg_surface_ack_configure(s, serial);
    if (c->buffer == NULL) {
        c->buffer = filled_buffer(c);
        if (c->buffer == NULL) {
            fprintf(stderr, "focus-client: no shared memory buffer\n");
            exit(1);
        }
    }
    wl_surface_attach(c->surface, c->buffer, 0, 0);
    /* The whole window is damaged each time, because the same buffer is attached again. */
    wl_surface_damage(c->surface, 0, 0, c->width, c->height);
    wl_surface_commit(c->surface);
}
static const struct xdg_surface_listener surface_listener = {.configure = surface_configure};

/* A zero width or height leaves the size to the client, so 640 by 480 stays. Sizes arriving after
   the buffer exists are ignored, because that buffer is never remade. */
static void toplevel_configure(void* data, struct xdg_toplevel* t, int32_t width, int32_t height,
                               struct wl_array* states) {
    (void)t, (void)states;
    struct client* c = data;
    if (width > 0 && height > 0 && c->buffer == NULL) {
        c->width = width;
        c->height = height;
    }
}
/* A close request is ignored; the process ends only when the connection to the compositor is lost. */
static void toplevel_close(void* data, struct xdg_toplevel* t) {
    (void)data, (void)t;
}
static const struct xdg_toplevel_listener toplevel_listener = {
    .configure = toplevel_configure,
    .close = toplevel_close,
};

/* Binds each global the client uses at a fixed version (compositor and seat 4, the rest 1),
   without checking the advertised version. Only the first seat is bound, so the listeners attach
   to one seat. */
static void registry_global(void* data, struct wl_registry* registry, uint32_t name,
                            const char* interface, uint32_t version) {
    (void)version;
    struct client* c = data;
    if (strcmp(interface, wl_compositor_interface.name) == 0) {
        c->compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
    } else if (strcmp(interface, wl_shm_interface.name) == 0) {
        c->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    } else if (strcmp(interface, wl_seat_interface.name) == 0 && c->seat == NULL) {
        c->seat = wl_registry_bind(registry, name, &wl_seat_interface, 4);
        wl_seat_add_listener(c->seat, &seat_listener, c);
    } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
        c->wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
        xdg_wm_base_add_listener(c->wm_base, &wm_base_listener, c);
    } else if (strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        c->activation = wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1);
    }
}
static void registry_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registry_listener = {
    .global = registry_global,
    .global_remove = registry_remove,
};

/* Connects to the default display, gathers globals in one roundtrip, and fails with status 1 when
   any required global is missing. A missing activation global is only reported on standard output.
   It asks for fullscreen on an output the compositor picks, then dispatches events until the
   connection fails. */
int main(int argc, char** argv) {
    struct client c = {.width = 640, .height = 480, .colour = 0xff00ff};
    if (argc > 1) {
        /* Read as hexadecimal, with or without a 0x prefix; text that is not hexadecimal gives 0. */
        c.colour = (uint32_t)strtoul(argv[1], NULL, 16);
    }
    c.display = wl_display_connect(NULL);
    if (c.display == NULL) {
        fprintf(stderr, "focus-client: no Wayland display\n");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(c.display), &registry_listener, &c);
    /* One roundtrip is enough for the globals; seat capabilities can arrive later and are handled
       whenever they come. */
    wl_display_roundtrip(c.display);
    if (c.compositor == NULL || c.shm == NULL || c.wm_base == NULL || c.seat == NULL) {
        fprintf(stderr, "focus-client: the compositor lacks a global this client needs\n");
        return 1;
    }
    if (c.activation == NULL) {
        say("no activation");
    }
    c.surface = wl_compositor_create_surface(c.compositor);
    c.xdg_surface = xdg_wm_base_get_xdg_surface(c.wm_base, c.surface);
    xdg_surface_add_listener(c.xdg_surface, &surface_listener, &c);
    c.toplevel = xdg_surface_get_toplevel(c.xdg_surface);
    xdg_toplevel_add_listener(c.toplevel, &toplevel_listener, &c);
    xdg_toplevel_set_title(c.toplevel, "focus client");
    xdg_toplevel_set_app_id(c.toplevel, "focus-client");
    xdg_toplevel_set_fullscreen(c.toplevel, NULL);
    /* The first commit carries no buffer; xdg-shell needs this initial commit before it sends the
       first configure. */
    wl_surface_commit(c.surface);
    /* Leaves with status 0 once dispatch fails, which is how the end of the compositor shows. */
    while (wl_display_dispatch(c.display) != -1) {
    }
    return 0;
}
