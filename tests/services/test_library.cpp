// A tiny library the loader tests bind by name.
extern "C" int add(int a, int b)
{
    return a + b;
}
