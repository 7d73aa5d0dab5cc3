// A report or statistic query: SQL, select columns, in-memory variables,
// display columns, graph series and summaries, run against a connection.
#pragma once

class Query
{
public:
    // How a column value is read from the result set and turned into a token.
    enum valtype_e
    {
        valtype_none = 0,     // nothing is read; the previous value stays
        valtype_untyped = 1,  // read as text
        valtype_string = 2,   // "string"
        valtype_int = 3,      // "int"
        valtype_bigint = 4,   // "bigint", kept as text
        valtype_float = 5,    // "float"
        valtype_bool = 6,     // "bool"
        valtype_date = 7      // "date"
    };
};
