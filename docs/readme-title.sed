# The README's first line, "# qxi18n", is the title of its page in the API
# reference; there it needs a title and a label of its own.
1s/^# qxi18n$/# Building, installing and the qxi18n tool {#readme}/
