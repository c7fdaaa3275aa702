// Rows the program writes into a keyed table by statements of its own,
// taken by the table as its rows without reading it again: every field of
// every kind of column reads as the same rows read by another table do
// (the server's defaults, roundings and conversions included), the table
// moves as after a read, and where the rows held cannot stand for the
// table's content the table reads them.
#include "data/TZRBTable.h"
#include "tests/data/ContextoDatosPrueba.h"

#include <functional>
#include <memory>
#include <string>

using fw::db::TColumnKind;

namespace {

class TablaEscritas : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        // A column of every kind, two with the server's defaults.
        Ejecutar("CREATE TABLE ESCR (Codigo " + Tipo(TColumnKind::Integer) + " NOT NULL, Linea "
                 + Tipo(TColumnKind::SmallInt) + " NOT NULL, Texto " + Tipo(TColumnKind::Text, 20) + ", Nota "
                 + Tipo(TColumnKind::Memo) + ", Largo " + Tipo(TColumnKind::BigInt) + ", Importe "
                 + Tipo(TColumnKind::Decimal, 12, 2) + ", Flota " + Tipo(TColumnKind::Float) + ", Fecha "
                 + Tipo(TColumnKind::DateTime) + ", Hora " + Tipo(TColumnKind::Time) + ", Marca "
                 + Tipo(TColumnKind::Boolean) + ", Datos " + Tipo(TColumnKind::Blob) + ", Estado "
                 + Tipo(TColumnKind::Text, 10) + " DEFAULT 'Pendiente', Veces " + Tipo(TColumnKind::Integer)
                 + " DEFAULT 3, CONSTRAINT ESCR_Clave1 PRIMARY KEY (Codigo, Linea))");
        Ejecutar("CREATE TABLE ESCT (Codigo " + Tipo(TColumnKind::Text, 10) + " NOT NULL, Importe "
                 + Tipo(TColumnKind::Decimal, 12, 2) + ", CONSTRAINT ESCT_Clave1 PRIMARY KEY (Codigo))");
    }
    std::unique_ptr<TZRBTable> Abrir(const char* Tabla, const char* Bloque = "50")
    {
        auto t = std::make_unique<TZRBTable>();
        t->SetConnection(servicios->Database());
        t->SetTableName(QLatin1String(Tabla));
        t->NumRegistrosBloqueInicial = QLatin1String(Bloque);
        t->Open();
        return t;
    }
    // Both tables, each from its first row to its last, field by field.
    static void MismasFilas(TZRBTable& Tomada, TZRBTable& Leida)
    {
        Leida.First();
        Tomada.First();
        int fila = 0;
        for (; !Leida.Eof(); Leida.Next(), Tomada.Next(), ++fila) {
            ASSERT_FALSE(Tomada.Eof()) << "falta la fila " << fila;
            for (fw::dataset::TField* f : Leida.Fields()) {
                SCOPED_TRACE("fila " + std::to_string(fila) + " " + f->FieldName().toStdString());
                const fw::dataset::TField* g = Tomada.FieldByName(f->FieldName());
                ASSERT_EQ(g->IsNull(), f->IsNull());
                EXPECT_EQ(g->Value().typeId(), f->Value().typeId());
                EXPECT_EQ(g->Value(), f->Value());
                fw::dataset::TValorEnSitio a, b;
                EXPECT_EQ(g->ValorEnSitio(a), f->ValorEnSitio(b));
                EXPECT_EQ(a.Clase, b.Clase);
            }
        }
        EXPECT_TRUE(Tomada.Eof()) << "sobran filas tras la " << fila;
    }
    static bool HaLeido(const TZRBTable& T)
    {
        for (const QString& s : T.SentenciasEnviadas)
            if (s.startsWith(QLatin1String("SELECT")))
                return true;
        return false;
    }
};

// Rows inserted (values, defaults, a copy by INSERT … SELECT) and updated
// into a table just emptied, in a key order that is not the order written.
TEST_F(TablaEscritas, LasFilasEscritasSeTomanComoLasLeidasCampoACampo)
{
    if (!preparado)
        GTEST_SKIP();
    auto t = Abrir("ESCR");
    t->Traza = true;
    Ejecutar("DELETE FROM ESCR");
    t->TomarTablaVaciada();
    EXPECT_TRUE(t->Eof());
    const QString alta = QStringLiteral(
        "INSERT INTO ESCR (Codigo, Linea, Texto, Nota, Largo, Importe, Flota, Fecha, Hora, Marca, Datos) VALUES (?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?)");
    fw::db::TDbError fallo;
    ASSERT_TRUE(t->EscribirFilas(alta,
                                 {7, 2, QStringLiteral(" Ab c "), QStringLiteral("línea 1\nlínea 2"),
                                  Q_INT64_C(5000000000), 12.345, 0.1, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)),
                                  QTime(23, 59, 58), true, QByteArray("\x00\x01\xff", 3)},
                                 &fallo))
        << fallo.Text.toStdString();
    ASSERT_TRUE(t->EscribirFilas(QStringLiteral("INSERT INTO ESCR (Codigo, Linea, Importe) VALUES (?, ?, ?)"),
                                 {7, 1, 3}));
    ASSERT_TRUE(t->EscribirFilas(QStringLiteral("INSERT INTO ESCR (Codigo, Linea, Texto, Importe, Fecha, Estado) "
                                                "SELECT Codigo, ?, COALESCE(Texto, ''), Importe * 3, Fecha, "
                                                "'Copia' FROM ESCR WHERE Codigo = ? AND Linea = ?"),
                                 {3, 7, 2}));
    ASSERT_TRUE(t->EscribirFilas(QStringLiteral("UPDATE ESCR SET Texto = ?, Fecha = ?, Veces = Veces + 1 WHERE "
                                                "Codigo = ? AND Linea = ?"),
                                 {QStringLiteral("cambiado"), QDateTime(QDate(2027, 1, 1), QTime(0, 0)), 7, 1}));
    ASSERT_TRUE(t->EscribirFilas(QStringLiteral("INSERT INTO ESCR (Codigo, Linea) VALUES (?, ?)"), {1, 9}));
    t->TomarFilasEscritas();
    EXPECT_FALSE(HaLeido(*t)) << t->SentenciasEnviadas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(t->FieldByName("Codigo")->AsInteger(), 1);
    auto leida = Abrir("ESCR");
    MismasFilas(*t, *leida);
    // Moved again, the table reads as after a read of its rows.
    t->Last();
    EXPECT_EQ(t->FieldByName("Linea")->AsInteger(), 3);
    EXPECT_TRUE(t->FindKey({7, 2}));
    EXPECT_EQ(t->FieldByName("Largo")->Value(), QVariant(Q_INT64_C(5000000000)));
}

// Where the rows held cannot stand for the table's content, or the
// statement is not an insert or update of new or held rows, the table
// reads; its rows are the table's either way.
TEST_F(TablaEscritas, LaTablaLeeCuandoSusFilasNoBastanYTieneLasMismasFilas)
{
    if (!preparado)
        GTEST_SKIP();
    struct TCaso {
        const char* Nombre;
        const char* Tabla;
        const char* Bloque;
        std::function<void(TZRBTable&)> Escribir;
        bool Lee;
    };
    const auto escribir = [](TZRBTable& T, const char* Sql, const QVariantList& Valores) {
        fw::db::TDbError fallo;
        ASSERT_TRUE(T.EscribirFilas(QLatin1String(Sql), Valores, &fallo)) << Sql << ": " << fallo.Text.toStdString();
    };
    const TCaso casos[] = {
        {"más filas que el primer bloque", "ESCR", "2",
         [&](TZRBTable& T) {
             for (int l = 3; l >= 1; --l)
                 escribir(T, "INSERT INTO ESCR (Codigo, Linea) VALUES (5, ?)", {l});
         },
         false},
        {"un rango en vigor", "ESCR", "50",
         [&](TZRBTable& T) {
             T.SetRange({5}, {5});
             escribir(T, "INSERT INTO ESCR (Codigo, Linea) VALUES (5, 1)", {});
         },
         true},
        {"una clave de texto", "ESCT", "50",
         [&](TZRBTable& T) { escribir(T, "INSERT INTO ESCT (Codigo, Importe) VALUES (?, ?)", {"b", 1.005}); }, true},
        {"una fila que cambia de clave", "ESCR", "50",
         [&](TZRBTable& T) {
             escribir(T, "INSERT INTO ESCR (Codigo, Linea) VALUES (5, 1)", {});
             escribir(T, "UPDATE ESCR SET Linea = 4 WHERE Codigo = 5 AND Linea = 1", {});
         },
         true},
        {"una lectura entre dos escrituras", "ESCR", "50",
         [&](TZRBTable& T) {
             escribir(T, "INSERT INTO ESCR (Codigo, Linea) VALUES (5, 1)", {});
             EXPECT_TRUE(T.FindKey({5, 1}));
             escribir(T, "INSERT INTO ESCR (Codigo, Linea) VALUES (6, 1)", {});
         },
         true},
        {"una fila escrita por el propio registro de la tabla", "ESCR", "50",
         [&](TZRBTable& T) {
             escribir(T, "INSERT INTO ESCR (Codigo, Linea) VALUES (5, 1)", {});
             T.Append();
             T.FieldByName("Codigo")->SetValue(6);
             T.FieldByName("Linea")->SetValue(1);
             T.Post();
         },
         true},
        {"una sentencia que no inserta ni cambia", "ESCR", "50",
         [&](TZRBTable& T) {
             escribir(T, "INSERT INTO ESCR (Codigo, Linea) VALUES (5, 1)", {});
             escribir(T, "DELETE FROM ESCR WHERE Codigo = 5", {});
         },
         true},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Nombre);
        Ejecutar(QStringLiteral("DELETE FROM ") + QLatin1String(c.Tabla));
        auto t = Abrir(c.Tabla, c.Bloque);
        t->TomarTablaVaciada();
        t->Traza = true;
        c.Escribir(*t);
        t->SentenciasEnviadas.clear();
        t->TomarFilasEscritas();
        EXPECT_EQ(HaLeido(*t), c.Lee) << t->SentenciasEnviadas.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(t->Range().isEmpty());
        auto leida = Abrir(c.Tabla, c.Bloque);
        MismasFilas(*t, *leida);
    }
}

// A statement the server refuses is told, and nothing of it is taken.
TEST_F(TablaEscritas, UnaEscrituraRechazadaSeDiceYLaTablaLee)
{
    if (!preparado)
        GTEST_SKIP();
    auto t = Abrir("ESCR");
    ASSERT_TRUE(t->EscribirFilas(QStringLiteral("INSERT INTO ESCR (Codigo, Linea) VALUES (1, 1)"), {}));
    fw::db::TDbError fallo;
    EXPECT_FALSE(t->EscribirFilas(QStringLiteral("INSERT INTO ESCR (Codigo, Linea) VALUES (1, 1)"), {}, &fallo));
    EXPECT_EQ(fallo.Class, fw::db::TDbErrorClass::KeyViolation);
    t->Traza = true;
    t->TomarFilasEscritas();
    EXPECT_TRUE(HaLeido(*t));
    auto leida = Abrir("ESCR");
    MismasFilas(*t, *leida);
}

} // namespace
