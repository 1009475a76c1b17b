package javax.microedition.khronos.egl;

/** Stand-in of the platform's EGLConfig (android.jar is not on this machine): a name only. */
public abstract class EGLConfig {}
