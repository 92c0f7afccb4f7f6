/* A small shared library for the loading tests; each build of it names the
 * file it was built as. */
#define QX_FIXTURE_EXPORT __attribute__((visibility("default")))

QX_FIXTURE_EXPORT const char* qxFixtureName(void)
{
    return QX_FIXTURE_NAME;
}

QX_FIXTURE_EXPORT int qxFixtureAnswer(void)
{
    return 42;
}
