# Reads the headers' plain comments as documentation: a comment line of its
# own documents what follows it, a comment after a member documents that
# member. Run with sed -E.
s#^([[:space:]]*)//( |$)#\1///\2#
s#([;,{])[[:space:]]*// #\1 ///< #
