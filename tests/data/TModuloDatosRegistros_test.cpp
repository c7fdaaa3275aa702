// Record lookups by key position on the engine of the run: existence,
// stored rows (null, or a list of texts even for a single field), the row
// before a key, first rows by other fields and locate.
#include "data/TModuloDatos.h"
#include "platform/format/Regional.h"
#include "tests/data/TablasPrueba.h"

using fw::db::TColumnKind;

// Two tables cover the two shapes of key: ARTICULO has a single text key and a second unique
// index, LINEA a key of two integers. The tests give a key as a position text, its parts separated
// by ";", and compare the stored rows as texts.
class BusquedaRegistros : public TablasPrueba {
protected:
    void SetUp() override
    {
        TablasPrueba::SetUp();
        // Without a prepared engine there is no database to create tables in; each test then skips
        // itself.
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE ARTICULO (CodigoArticulo " + Tipo(TColumnKind::Text, 20) + " NOT NULL, Descripcion "
                 + Tipo(TColumnKind::Text, 40) + ", Cantidad " + Tipo(TColumnKind::Decimal, 12, 2) + ", HoraInicio "
                 + Tipo(TColumnKind::DateTime) + ", FechaAlta " + Tipo(TColumnKind::DateTime)
                 + ", CONSTRAINT ARTICULO_Clave1 PRIMARY KEY (CodigoArticulo))");
        // The part after the table name, "Clave2", is what the lookup by another index is given.
        Ejecutar("CREATE UNIQUE INDEX ARTICULO_Clave2 ON ARTICULO (Descripcion)");
        const QString ins = "INSERT INTO ARTICULO VALUES (?, ?, ?, ?, ?)";
        // HoraInicio carries the zero date, which marks it as a time of day: it reads back as
        // "08:30:00", while FechaAlta, with a real date, shows both parts.
        Ejecutar(ins, {"TORNILLO", "Tornillo M6", 12.5, QDateTime(fw::FechaCero().date(), QTime(8, 30)),
                       QDateTime(QDate(2024, 3, 7), QTime(10, 15))});
        Ejecutar(ins, {"O'Brien", "Llave O'Brien", 1, QVariant(), QVariant()});
        Ejecutar(ins, {"VACIO", QVariant(), QVariant(), QVariant(), QVariant()});
        Ejecutar("CREATE TABLE LINEA (Documento " + Tipo(TColumnKind::Integer) + " NOT NULL, Linea "
                 + Tipo(TColumnKind::Integer) + " NOT NULL, Texto " + Tipo(TColumnKind::Text, 20)
                 + ", CONSTRAINT LINEA_Clave1 PRIMARY KEY (Documento, Linea))");
        // Document 1000 has gaps between its lines, and 999;9 comes just before 1000;1 in key
        // order. A search for the previous row that forgot the document would return that one.
        for (const auto& [d, l] : {std::pair{999, 9}, {1000, 1}, {1000, 3}, {1000, 5}, {1001, 1}})
            Ejecutar("INSERT INTO LINEA VALUES (?, ?, ?)", {d, l, QString("L%1-%2").arg(d).arg(l)});
    }
    // A null result turns into an empty list here, so checks that must tell null apart use isNull.
    static QStringList Textos(const QVariant& v)
    {
        QStringList r;
        for (const QVariant& e : v.toList())
            r << e.toString();
        return r;
    }
};

TEST_F(BusquedaRegistros, ExisteRegistro)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    struct Caso {
        QString tabla, posicion, opciones;
        bool existe;
    };
    // The final ";" is optional. "1000;" gives only the first part of LINEA's key, so it finds
    // nothing unless "ClaveParcial" asks for a match on the leading fields. An empty or unknown
    // table name answers false instead of failing.
    const Caso casos[] = {
        {"ARTICULO", "TORNILLO;", "", true},
        {"ARTICULO", "tornillo", "", true}, // keys compare without regard to case
        {"ARTICULO", "O'Brien;", "", true}, // a quote is a value, never SQL
        {"ARTICULO", "TUERCA;", "", false},
        {"", "TORNILLO;", "", false},
        {"LINEA", "1000;3;", "", true},
        {"LINEA", "1000;4;", "", false},
        {"LINEA", "1000;", "", false}, // the missing line is no line
        {"LINEA", "1000;", "ClaveParcial", true},
        {"LINEA", "1002;", "ClaveParcial", false},
        {"NOEXISTE", "1;", "", false},
        {"ARTICULO; DROP TABLE LINEA", "1;", "", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(modulo->ExisteRegistroSinTabla(c.tabla, c.posicion, c.opciones), c.existe)
            << c.tabla.toStdString() << " " << c.posicion.toStdString();
    EXPECT_TRUE(modulo->ExisteRegistroSinTablaIndiceAlt("ARTICULO", "Llave O'Brien", "Clave2"));
    EXPECT_FALSE(modulo->ExisteRegistroSinTablaIndiceAlt("ARTICULO", "Tuerca", "Clave2"));
    // No index of that name exists on the table: the answer is false, as for a value not found.
    EXPECT_FALSE(modulo->ExisteRegistroSinTablaIndiceAlt("ARTICULO", "Tuerca", "Clave7"));
    auto t = Tabla("ARTICULO");
    EXPECT_TRUE(modulo->ExisteRegistro(t.get(), "TORNILLO;"));
}

TEST_F(BusquedaRegistros, MirarRegistroSinTablaNuloOTextos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EXPECT_TRUE(modulo->MirarRegistroSinTabla("ARTICULO", "TUERCA;", "Descripcion").isNull());
    const QVariant uno = modulo->MirarRegistroSinTabla("ARTICULO", "TORNILLO;", "Descripcion");
    ASSERT_EQ(uno.typeId(), QMetaType::QVariantList);
    EXPECT_EQ(Textos(uno), QStringList{"Tornillo M6"});
    // Values come as texts in the regional format: a decimal comma without padding zeros, so 12.5
    // gives "12,5" and not "12,50", and the day before the month.
    EXPECT_EQ(Textos(modulo->MirarRegistroSinTabla("ARTICULO", "TORNILLO", "Cantidad;HoraInicio;FechaAlta")),
              (QStringList{"12,5", "08:30:00", "07/03/2024 10:15:00"}));
    // An empty field list means every column, in table order.
    EXPECT_EQ(Textos(modulo->MirarRegistroSinTabla("LINEA", "1000;5", "")), (QStringList{"1000", "5", "L1000-5"}));
    EXPECT_TRUE(modulo->MirarRegistroSinTabla("ARTICULO", "TORNILLO", "Descripcion; DROP").isNull());
}

TEST_F(BusquedaRegistros, MirarRegistroYFilaAnterior)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla("LINEA");
    struct Caso {
        QString posicion;
        QString texto;
    };
    const Caso casos[] = {
        {"1000;3;", "L1000-3"},    {"1000;Ant:5", "L1000-3"},
        {"1000;Ant:3", "L1000-1"}, {"1000;Ant:1", ""}, // the row before belongs to another document
        {"1000;Ant:4", ""}, // no such line
        {"1000;4;", ""},
    };
    for (const Caso& c : casos) {
        const QVariant r = modulo->MirarRegistro(t.get(), c.posicion, "Texto");
        // An empty expected text stands for a null result, not for a row with an empty field.
        if (c.texto.isEmpty())
            EXPECT_TRUE(r.isNull()) << c.posicion.toStdString();
        else
            EXPECT_EQ(Textos(r), QStringList{c.texto}) << c.posicion.toStdString();
    }
    auto a = Tabla("ARTICULO");
    // With an open table an unknown field gives an empty text in its place, while the lookup by
    // table name returns null for the whole row.
    EXPECT_EQ(Textos(modulo->MirarRegistro(a.get(), "TORNILLO;", "HoraInicio;FechaAlta;NoHay")),
              (QStringList{"08:30:00", "07/03/2024 10:15:00", ""}));
    EXPECT_EQ(modulo->MirarRegistro(a.get(), "TORNILLO;", "").toList().size(), 5);
}

TEST_F(BusquedaRegistros, ConsultarYLocalizar)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The ";" that ends the list of requested fields adds no empty entry to the result.
    EXPECT_EQ(
        Textos(modulo->ConsultarRegistroSinTabla("ARTICULO", "Descripcion", "Tornillo M6", "CodigoArticulo;Cantidad;")),
        (QStringList{"TORNILLO", "12,5"}));
    EXPECT_EQ(Textos(modulo->ConsultarRegistroSinTabla("LINEA", "Documento", "1000", "Linea")), QStringList{"1"});
    EXPECT_TRUE(modulo->ConsultarRegistroSinTabla("ARTICULO", "CodigoArticulo", "TUERCA", "Descripcion").isNull());
    // The only matching row has its single requested field empty.
    EXPECT_TRUE(modulo->ConsultarRegistroSinTabla("ARTICULO", "CodigoArticulo", "VACIO", "Descripcion").isNull());

    auto t = Tabla("LINEA");
    // Values and field names are paired by their order: 1000 with Documento, 5 with Linea.
    EXPECT_TRUE(modulo->LocalizarRegistro(t.get(), "1000;5", "Documento;Linea"));
    EXPECT_EQ(t->FieldByName("Texto")->AsString(), "L1000-5");
    EXPECT_FALSE(modulo->LocalizarRegistro(t.get(), "1000;4", "Documento;Linea"));
    // A failed search leaves the table on the row it had, so the earlier text is still read.
    EXPECT_EQ(t->FieldByName("Texto")->AsString(), "L1000-5");
    EXPECT_TRUE(modulo->LocalizarRegistro(t.get(), "L1001-1", "Texto"));
    EXPECT_FALSE(modulo->LocalizarRegistro(t.get(), "L1001-1;x", "Texto")); // a single field takes the whole text
    EXPECT_TRUE(modulo->LocalizarRegistroSinTabla("ARTICULO", "Llave O'Brien", "Descripcion"));
    EXPECT_FALSE(modulo->LocalizarRegistroSinTabla("ARTICULO", "Tuerca", "Descripcion"));
}
