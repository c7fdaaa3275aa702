// Whether an answer of the statement service is a failure.
#include "data/FalloSentencia.h"

#include <gtest/gtest.h>

TEST(FalloSentencia, OnlyTheServiceFailureTextIsAFailure)
{
    struct Caso {
        const char* respuesta;
        bool fallo;
    } const casos[] = {
        {"Error. No es posible ejecutar la sentencia SQL. Motivo: no such table: NOHAY", true},
        {"Error. ¡Se ha producido un error en la Sentencia SQL!. Motivo: x", true},
        {"Error. ", true},
        {"", false},
        {"EQ01", false},
        // Rows whose values start like the failure text are rows.
        {"Errores de montaje", false},
        {"Error", false},
        {"Error.5", false},
        {"Error: La línea no se ha podido copiar.", false},
        {"EQ01|Error. nota", false},
        {"error. minúsculas", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EsFalloSentenciaSQL(QString::fromUtf8(c.respuesta)), c.fallo) << c.respuesta;
}
