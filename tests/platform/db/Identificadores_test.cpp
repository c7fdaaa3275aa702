// The one check that a name may go into SQL text as it is.
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"

#include <gtest/gtest.h>

using namespace fw::db;

TEST(Identificadores, PlainAndQualifiedNamesAgainstTheirNumberOfParts)
{
    // Length is limited for each part, not for the whole name: 63 characters pass and 64 fail, yet
    // two parts of 63 joined by a dot, 127 in all, pass with two parts allowed.
    const QString largo63 = QString(63, u'A');
    const QString largo64 = QString(64, u'A');
    struct Caso {
        QString nombre;
        // The most parts allowed, not the exact number: EMP.EQUIPO fails with 1 but passes with 2
        // and with 3.
        int partes;
        bool valido;
    } const casos[] = {
        {"EQUIPO", 1, true},
        {"_tmp1", 1, true},
        {"Codigo_Equipo2", 1, true},
        {largo63, 1, true},
        {largo64, 1, false},
        {"", 1, false},
        {"1EQUIPO", 1, false},
        {"EQUIPO ", 1, false},
        {" EQUIPO", 1, false},
        {"EQ UIPO", 1, false},
        {"EQUIPO;DROP TABLE X", 1, false},
        {"EQUIPO--", 1, false},
        {"EQUIPO'", 1, false},
        {"\"EQUIPO\"", 1, false},
        {"EQUIPO)", 1, false},
        {"AÑO", 1, false},
        {"Descripción", 1, false},
        {"EMP.EQUIPO", 1, false},
        {"EMP.EQUIPO", 2, true},
        {"EMP.EQUIPO", 3, true},
        {"SRV.EMP.EQUIPO", 2, false},
        {"SRV.EMP.EQUIPO", 3, true},
        {"A.B.C.D", 3, false},
        {"EMP.", 2, false},
        {".EQUIPO", 2, false},
        {"EMP..EQUIPO", 3, false},
        {"EMP.1EQUIPO", 2, false},
        {"EMP.EQUIPO;", 2, false},
        {"EMP." + largo64, 2, false},
        {largo63 + "." + largo63, 2, true},
    };
    // The message gives the number of parts too, because the same name appears with different
    // limits and the name alone would not tell which case failed.
    for (const Caso& c : casos)
        EXPECT_EQ(EsIdentificadorSQL(c.nombre, c.partes), c.valido) << c.nombre.toStdString() << " / " << c.partes;
}

TEST(Identificadores, LogicalDatabaseNamesAreTheSameRuleWithoutSurroundingBlanks)
{
    // Blanks around the name are tolerated only here; the cases above refuse " EQUIPO" and "EQUIPO
    // ".
    EXPECT_TRUE(TDbConnection::IsValidLogicalName(QStringLiteral(" EMP001 ")));
    // A logical name is a single part, so the dot is refused.
    EXPECT_FALSE(TDbConnection::IsValidLogicalName(QStringLiteral("EMP.001")));
    EXPECT_FALSE(TDbConnection::IsValidLogicalName(QStringLiteral("EMPÑ")));
    EXPECT_FALSE(TDbConnection::IsValidLogicalName(QString(64, u'E')));
}
