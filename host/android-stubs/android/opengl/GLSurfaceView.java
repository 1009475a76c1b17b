package android.opengl;

import android.content.Context;
import android.view.SurfaceHolder;
import android.view.View;
import java.util.ArrayList;
import java.util.List;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Stand-in of the platform's GLSurfaceView (android.jar is not on this machine), behaving as its
 * documentation says: setRenderer starts a GL thread of its own, which makes a context, then calls
 * onSurfaceCreated, onSurfaceChanged and onDrawFrame again and again (here about 60 times a
 * second); queueEvent runs its work on that thread between frames; onPause stops the frames (work
 * still runs) and returns once they have stopped, onResume starts them again; surfaceDestroyed
 * loses the context with everything in it and surfaceCreated gives a new one (onSurfaceCreated and
 * onSurfaceChanged again). The context itself is made by {@link #standInContext}, which the test
 * supplies (EGL on Mesa's surfaceless platform, a framebuffer object of the surface's size).
 */
public class GLSurfaceView extends View {
    public interface Renderer {
        void onSurfaceCreated(GL10 gl, EGLConfig config);

        void onSurfaceChanged(GL10 gl, int width, int height);

        void onDrawFrame(GL10 gl);
    }

    /** Stand-in only: the GL context behind the view, made current on the GL thread. */
    public interface StandInContext {
        boolean make(int width, int height);

        void destroy();
    }

    public static volatile StandInContext standInContext;
    public static volatile int standInWidth = 640, standInHeight = 960;

    private final Object lock = new Object();
    private final List<Runnable> events = new ArrayList<>();
    private Renderer renderer;
    private Thread glThread;
    private boolean paused = false, pausedAcknowledged = false;
    private boolean hasSurface = true, contextAlive = false;
    private boolean exit = false;
    private long framesDrawn = 0;

    public GLSurfaceView(Context context) {
        super(context);
    }

    public void setEGLContextClientVersion(int version) {}

    public void setEGLConfigChooser(int redSize, int greenSize, int blueSize, int alphaSize, int depthSize,
                                    int stencilSize) {}

    public void setPreserveEGLContextOnPause(boolean preserveOnPause) {}

    public void setRenderer(Renderer renderer) {
        if (this.renderer != null) throw new IllegalStateException("setRenderer has already been called");
        this.renderer = renderer;
        glThread = new Thread(this::run, "GLThread");
        glThread.setDaemon(true);
        glThread.start();
    }

    public void queueEvent(Runnable r) {
        synchronized (lock) {
            events.add(r);
            lock.notifyAll();
        }
    }

    public void onPause() {
        synchronized (lock) {
            paused = true;
            lock.notifyAll();
            while (!pausedAcknowledged && !exit) waitQuietly();
        }
    }

    public void onResume() {
        synchronized (lock) {
            paused = false;
            pausedAcknowledged = false;
            lock.notifyAll();
        }
    }

    public void surfaceCreated(SurfaceHolder holder) {
        synchronized (lock) {
            hasSurface = true;
            lock.notifyAll();
        }
    }

    /** Returns once the GL thread has let the context go, as the platform's does. */
    public void surfaceDestroyed(SurfaceHolder holder) {
        synchronized (lock) {
            hasSurface = false;
            lock.notifyAll();
            while (contextAlive && !exit) waitQuietly();
        }
    }

    /** Stand-in only: frames drawn so far. */
    public long standInFramesDrawn() {
        synchronized (lock) {
            return framesDrawn;
        }
    }

    /** Stand-in only: the window goes; the GL thread lets its context go and ends. */
    public void standInDetach() throws InterruptedException {
        synchronized (lock) {
            exit = true;
            lock.notifyAll();
        }
        if (glThread != null) glThread.join();
    }

    private void waitQuietly() {
        try {
            lock.wait(100);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private void run() {
        boolean announce = false;
        long nextFrame = System.nanoTime();
        for (;;) {
            Runnable event = null;
            synchronized (lock) {
                for (;;) {
                    if (exit) {
                        if (contextAlive) standInContext.destroy();
                        contextAlive = false;
                        lock.notifyAll();
                        return;
                    }
                    if (!events.isEmpty()) {
                        event = events.remove(0);
                        break;
                    }
                    if (!hasSurface && contextAlive) {
                        standInContext.destroy();
                        contextAlive = false;
                        lock.notifyAll();
                        continue;
                    }
                    if (paused) {
                        pausedAcknowledged = true;
                        lock.notifyAll();
                        waitQuietly();
                        continue;
                    }
                    if (hasSurface) break;
                    waitQuietly();
                }
            }
            if (event != null) {
                event.run();
                continue;
            }
            if (!contextAlive) {
                if (!standInContext.make(standInWidth, standInHeight)) throw new IllegalStateException("no GL context");
                synchronized (lock) {
                    contextAlive = true;
                }
                announce = true;
            }
            if (announce) {
                renderer.onSurfaceCreated(null, null);
                renderer.onSurfaceChanged(null, standInWidth, standInHeight);
                announce = false;
            }
            renderer.onDrawFrame(null);
            synchronized (lock) {
                ++framesDrawn;
                lock.notifyAll();
            }
            // About 60 frames a second, as a display's refresh paces them.
            nextFrame += 16_666_667L;
            long rest = nextFrame - System.nanoTime();
            if (rest > 0) {
                try {
                    Thread.sleep(rest / 1_000_000, (int) (rest % 1_000_000));
                } catch (InterruptedException e) {
                    return;
                }
            } else {
                nextFrame = System.nanoTime();
            }
        }
    }
}
