// The data-access routines: tokens, schema prefixes, SQL literals by type,
// connection strings, argument lists and the query text without a server.
#include "data/AccesoDatos.h"
#include "data/TZRBDatabase.h"

#include <gtest/gtest.h>

// A position counts from zero, and an index below zero or past the last token answers empty text,
// not an error. An empty token between two separators still counts: in "a||b" position 1 is empty
// and "b" is at 2.
TEST(AccesoDatos, ExtraerDato)
{
    struct TCaso {
        int Indice;
        QString Texto, Separador, Esperado;
    };
    // The two cases with an empty separator prove that it falls back to "|": "a|b" at 1 gives "b",
    // while "x=y" has no "|", so position 1 is empty. The "<>" case shows that a separator of
    // several characters is matched whole.
    const QList<TCaso> casos = {
        {0, "a|b|c", "|", "a"}, {2, "a|b|c", "|", "c"},
        {3, "a|b|c", "|", ""},  {1, "a||b", "|", ""},
        {2, "a||b", "|", "b"},  {1, "x=y", "", ""}, // the default separator is "|"
        {1, "a|b", "", "b"},    {1, "uno<>dos<>tres", "<>", "dos"},
        {0, "", "|", ""},       {-1, "a|b", "|", ""},
    };
    for (const TCaso& c : casos)
        EXPECT_EQ(ExtraerDato(c.Indice, c.Texto, c.Separador), c.Esperado) << c.Texto.toStdString() << " " << c.Indice;
}

TEST(AccesoDatos, QuitarPrefijoEsquema)
{
    // The text after the dot is kept when the name holds a single dot.
    EXPECT_EQ(QuitarPrefijoEsquema("dbo.ARTICULO"), "ARTICULO");
    // With two dots the name already carries its database and comes back whole; cutting it would
    // lose which database it points to.
    EXPECT_EQ(QuitarPrefijoEsquema("GENERAL.dbo.ARTICULO"), "GENERAL.dbo.ARTICULO");
    EXPECT_EQ(QuitarPrefijoEsquema("ARTICULO"), "ARTICULO");
    // Nothing follows the dot, so the result is empty instead of the prefix.
    EXPECT_EQ(QuitarPrefijoEsquema("GENERAL."), "");
}

TEST(AccesoDatos, ValorSQLSegunTipo)
{
    struct TCaso {
        QString Valor, Tipo, Campo, Esperado;
    };
    // The type picks the form. Integers are quoted and text that is no number becomes '0'.
    // Decimals are unquoted, with a point and six places ("1234,5" gives 1234.500000), but zero or
    // unreadable text gives a bare 0. Quotes in text are doubled one by one, even those already
    // paired, so a''b grows to four. A datetime is read day first; for HoraInicio and HORAFIN only
    // the time is kept, on the day 1899-12-30, which also stands at midnight for text that is no
    // date.
    const QList<TCaso> casos = {
        {"abc", "int", "Cantidad", "'0'"},
        {"7", "int", "Cantidad", "'7'"},
        {"-12", "smallint", "Linea", "'-12'"},
        {"0,00", "decimal", "Importe", "0"},
        {"1234,5", "decimal", "Importe", "1234.500000"},
        {"-0,25", "decimal", "Importe", "-0.250000"},
        {"letras", "decimal", "Importe", "0"},
        {"O'Brien", "varchar", "Nombre", "'O''Brien'"},
        {"a''b", "text", "Notas", "'a''''b'"},
        {"O'Brien", "nvarchar", "Nombre", "'O''Brien'"},
        {"05/03/2024", "datetime", "Fecha", "'2024-03-05 00:00:00'"},
        {"31/01/2024 13:05", "datetime", "FechaAlta", "'2024-01-31 13:05:00'"},
        {"31/01/2024 13:05:09", "datetime", "HoraInicio", "'1899-12-30 13:05:09'"},
        {"08:15", "datetime", "HORAFIN", "'1899-12-30 08:15:00'"},
        {"no es fecha", "datetime", "Fecha", "'1899-12-30 00:00:00'"},
        {"7", "DECIMAL", "Importe", "'7'"}, // types compare exactly
    };
    // Value and type go into the failure message, since the same value appears under several
    // types.
    for (const TCaso& c : casos)
        EXPECT_EQ(ValorSQLSegunTipo(c.Valor, c.Tipo, c.Campo), c.Esperado)
            << c.Valor.toStdString() << " " << c.Tipo.toStdString();
}

TEST(AccesoDatos, CadenaConexionDeParams)
{
    // These are the lines common to the cases below, one KEY=value per line; each case adds only
    // the driver and authentication lines it is about.
    const QString base = QStringLiteral("DATABASE NAME=EMPRESA01\nSERVER NAME=SRV01\nAPPLICATION NAME=APP\n"
                                        "USER NAME=sa\nPASSWORD=clave\nOPEN MODE=READ/WRITE");
    auto lista = [&base](const QString& extra) { return (base + extra).split('\n'); };

    // With Windows authentication the user, password and connect timeout drop out of the string,
    // although the list still holds a user and a password.
    EXPECT_EQ(CadenaConexionDeParams(lista("\nDRIVER NAME=MSOLEDBSQL19\nAUTENTICACION WINDOWS=SI")),
              "Provider=MSOLEDBSQL19;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=EMPRESA01;"
              "Data Source=SRV01;Application Name=APP;Use Encryption for Data=Optional;DataTypeCompatibility=80;"
              "MARS Connection=True");
    // Only "SI" in capitals turns Windows authentication on: with "si" the user and password stay.
    // With no driver line the provider is SQLOLEDB.
    EXPECT_EQ(CadenaConexionDeParams(lista("\nAUTENTICACION WINDOWS=si")),
              "Provider=SQLOLEDB;Persist Security Info=False;User ID=sa;Password=clave;Connect Timeout=0;"
              "Initial Catalog=EMPRESA01;Data Source=SRV01;Application Name=APP");
    // A minor version after the 19 still gets the encryption, compatibility and MARS settings.
    EXPECT_TRUE(CadenaConexionDeParams(lista("\nDRIVER NAME=MSOLEDBSQL19.1"))
                    .endsWith(";Use Encryption for Data=Optional;DataTypeCompatibility=80;MARS Connection=True"));
    // Without the 19 the same provider family gets none of those three settings.
    EXPECT_EQ(CadenaConexionDeParams(lista("\nDRIVER NAME=MSOLEDBSQL")),
              "Provider=MSOLEDBSQL;Persist Security Info=False;User ID=sa;Password=clave;Connect Timeout=0;"
              "Initial Catalog=EMPRESA01;Data Source=SRV01;Application Name=APP");
    // An empty list still gives every key, each missing value left empty, so the shape of the
    // string does not depend on the input.
    EXPECT_EQ(CadenaConexionDeParams({}),
              "Provider=SQLOLEDB;Persist Security Info=False;User ID=;Password=;Connect Timeout=0;"
              "Initial Catalog=;Data Source=;Application Name=");
}

TEST(AccesoDatos, LineasDeParametros)
{
    QStringList params{"ALIAS NAME=", "server name=SRV01", "OTRA=1"};
    // The key is found whatever its case.
    EXPECT_EQ(ValorEnParams(params, "SERVER NAME"), "SRV01");
    EXPECT_EQ(ValorEnParams(params, "NO ESTA"), "");
    // An empty value for an absent key has nothing to remove, so the answer is false and the list
    // stays as it was.
    EXPECT_FALSE(AsignarEnParams(params, "NO ESTA", ""));
    // An existing line is replaced in its place, and its key takes the case of the call: "server
    // name=SRV01" becomes "SERVER NAME=SRV02".
    EXPECT_TRUE(AsignarEnParams(params, "SERVER NAME", "SRV02"));
    EXPECT_TRUE(AsignarEnParams(params, "NUEVO", "x"));
    // An empty value for a key that exists removes its whole line. "ALIAS NAME=" survives below
    // because no call touched it.
    EXPECT_TRUE(AsignarEnParams(params, "otra", ""));
    EXPECT_EQ(params, (QStringList{"ALIAS NAME=", "SERVER NAME=SRV02", "NUEVO=x"}));
}

TEST(AccesoDatos, VarRecAVariant)
{
    // A double stands for a date counted in days from 1899-12-30: 45356 is 5 March 2024 and the
    // .75 is 18:00. A whole number gives the date without a time, and 1e300 lies outside any
    // calendar, so it must stay a number.
    const QVariantList entrada = {QVariant(42),
                                  QVariant(qlonglong(5)),
                                  QVariant(true),
                                  QVariant::fromValue('A'),
                                  QVariant(QChar(u'ñ')),
                                  QVariant(45356.75),
                                  QVariant(45356.0),
                                  QVariant(1e300),
                                  QVariant(QStringLiteral("texto")),
                                  QVariant(QByteArray("bytes")),
                                  QVariant(QByteArray()),
                                  QVariant(QDate(2024, 3, 5))};
    const QVariantList salida = VarRecAVariant(entrada);
    ASSERT_EQ(salida.size(), entrada.size());
    EXPECT_EQ(salida[0].typeId(), QMetaType::Int);
    EXPECT_EQ(salida[0].toInt(), 42);
    EXPECT_EQ(salida[1].toLongLong(), 5);
    EXPECT_EQ(salida[2].typeId(), QMetaType::Bool);
    // A single character, narrow or wide, comes out as a string of length one.
    EXPECT_EQ(salida[3], QVariant(QStringLiteral("A")));
    EXPECT_EQ(salida[4], QVariant(QStringLiteral("ñ")));
    EXPECT_EQ(salida[5], QVariant(QStringLiteral("05/03/2024 18:00:00")));
    EXPECT_EQ(salida[6], QVariant(QStringLiteral("05/03/2024")));
    EXPECT_EQ(salida[7].typeId(), QMetaType::Double); // no date: the number itself
    EXPECT_EQ(salida[8], QVariant(QStringLiteral("texto")));
    EXPECT_EQ(salida[9], QVariant(QStringLiteral("bytes")));
    EXPECT_FALSE(salida[10].isValid()); // an empty string reference
    // A real date is passed through as it is; only dates held in a double turn into text.
    EXPECT_EQ(salida[11], QVariant(QDate(2024, 3, 5)));
}

TEST(AccesoDatos, ConsultaATextoSinServidorNoConecta)
{
    // No server configured at all: answering without trying is the only
    // way these can come back empty and without an exception.
    TZRBDatabase::SetConfiguracionServidor(fw::db::TDbServerConfig{});
    const QString sinServidor =
        QStringLiteral("Provider=SQLOLEDB;Persist Security Info=False;User ID=;Password=;Connect Timeout=0;"
                       "Initial Catalog=NOEXISTE;Data Source=;Application Name=APP");
    EXPECT_EQ(ConsultaATexto("SELECT 1", static_cast<TZRBDatabase*>(nullptr), sinServidor), QString());
    EXPECT_EQ(ConsultaATexto("SELECT 1", static_cast<TZRBDatabase*>(nullptr), QString()), QString());
    // A component that was never opened, with no connection string to fall back on, must also
    // answer empty, and the query must not open it on the way.
    TZRBDatabase cerrada;
    EXPECT_EQ(ConsultaATexto("SELECT 1", &cerrada, QString()), QString());
    EXPECT_FALSE(cerrada.Connected());
}

TEST(AccesoDatos, FormatoFechaSQLDelProceso)
{
    // The format is shared by the whole process, so the earlier value is saved here and put back
    // at the end; otherwise tests run later would see this one's format.
    const QString antes = FormatoFechaSQLActual();
    SetFormatoFechaSQLActual(QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(FormatoFechaSQLActual(), QStringLiteral("dd/mm/yyyy"));
    SetFormatoFechaSQLActual(antes);
}
