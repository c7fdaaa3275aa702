// Values that hold the separators of the key texts (";" and "|") on the
// engine of the run: a key with one field that can hold text is read back
// whole by every record service, a search and a selection take "|" inside
// their values, and a key of two text fields refuses the separators when a
// value is typed into one of them, the record staying as it was.
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBQuery.h"
#include "platform/db/NombresCanonicos.h"
#include "platform/widgets/TDBEdit.h"
#include "tests/data/TablasPrueba.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QTest>

using fw::dataset::TDataSetState;
using fw::db::TColumnKind;

class SeparadoresClave : public TablasPrueba {
protected:
    void SetUp() override
    {
        TablasPrueba::SetUp();
        if (!preparado)
            return;
        // The spelling the structure files give these names (messages use it).
        fw::db::RegistrarNombresCanonicos(
            {"CodigoEquipo", "NumeroOperacion", "CodigoArticulo", "Descripcion", "Notas"});
        const QString texto = Tipo(TColumnKind::Text, 30);
        // One text field in each key: the equipment alone, or with its
        // operation's number.
        Ejecutar("CREATE TABLE EQUIPO (CodigoEquipo " + texto + " NOT NULL, Descripcion " + texto
                 + ", CONSTRAINT EQUIPO_Clave1 PRIMARY KEY (CodigoEquipo))");
        for (const auto& [codigo, descripcion] :
             {std::pair{"A;1", "Prensa A;1"}, {"A", "Prensa A"}, {"B|2", "Torno B|2"}, {"C;", "Fresa C;"}})
            Ejecutar("INSERT INTO EQUIPO VALUES (?, ?)", {codigo, descripcion});
        Ejecutar("CREATE TABLE PMEQUIPO (CodigoEquipo " + texto + " NOT NULL, NumeroOperacion "
                 + Tipo(TColumnKind::Integer) + " NOT NULL, Descripcion " + texto
                 + ", CONSTRAINT PMEQUIPO_Clave1 PRIMARY KEY (CodigoEquipo, NumeroOperacion))");
        Ejecutar("INSERT INTO PMEQUIPO VALUES (?, ?, ?)", {"A;1", 5, "Engrase"});
        Ejecutar("INSERT INTO PMEQUIPO VALUES (?, ?, ?)", {"A", 1, "Limpieza"});
        // Two text fields in the key: their values could not be told apart.
        Ejecutar("CREATE TABLE RECAMEQ (CodigoEquipo " + texto + " NOT NULL, CodigoArticulo " + texto
                 + " NOT NULL, Notas " + texto
                 + ", CONSTRAINT RECAMEQ_Clave1 PRIMARY KEY (CodigoEquipo, CodigoArticulo))");
    }
    static QString Primero(const QVariant& v)
    {
        return v.isNull() ? QStringLiteral("<nulo>") : v.toList().value(0).toString();
    }
};

TEST_F(SeparadoresClave, UnValorDeClaveNoSeCortaEnSusPropiosSeparadores)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    struct Caso {
        const char* Tabla;
        const char* Posicion;
        const char* Descripcion; // "<nulo>": no such record
    };
    const Caso casos[] = {
        {"EQUIPO", "A;1;", "Prensa A;1"}, {"EQUIPO", "A;1", "Prensa A;1"},   {"EQUIPO", "A;", "Prensa A"},
        {"EQUIPO", "A", "Prensa A"},      {"EQUIPO", "C;;", "Fresa C;"},     {"EQUIPO", "B|2;", "Torno B|2"},
        {"EQUIPO", "A;2;", "<nulo>"},     {"PMEQUIPO", "A;1;5;", "Engrase"}, {"PMEQUIPO", "A;1;5", "Engrase"},
        {"PMEQUIPO", "A;1;", "Limpieza"}, {"PMEQUIPO", "A;1;6;", "<nulo>"},  {"PMEQUIPO", "A;5;", "<nulo>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Tabla) + " " + c.Posicion);
        const QString tabla = c.Tabla;
        const QString claves = tabla == "EQUIPO" ? "CodigoEquipo" : "CodigoEquipo;NumeroOperacion";
        const bool existe = QString(c.Descripcion) != "<nulo>";
        EXPECT_EQ(modulo->ExisteRegistroSinTabla(tabla, c.Posicion, QString()), existe);
        EXPECT_EQ(Primero(modulo->MirarRegistroSinTabla(tabla, c.Posicion, "Descripcion")), c.Descripcion);
        EXPECT_EQ(Primero(modulo->ConsultarRegistroSinTabla(tabla, claves, c.Posicion, "Descripcion")), c.Descripcion);
        EXPECT_EQ(modulo->LocalizarRegistroSinTabla(tabla, c.Posicion, claves), existe);
        auto t = Tabla(tabla);
        EXPECT_EQ(modulo->ExisteRegistro(t.get(), c.Posicion), existe);
        EXPECT_EQ(Primero(modulo->MirarRegistro(t.get(), c.Posicion, "Descripcion")), c.Descripcion);
    }

    // The position a table writes of each of its rows reads that row back.
    for (const char* tabla : {"EQUIPO", "PMEQUIPO"}) {
        auto t = Tabla(tabla);
        for (t->First(); !t->Eof(); t->Next()) {
            const QString posicion = modulo->PosicionActual(t.get());
            const QString descripcion = t->FieldByName("Descripcion")->AsString();
            EXPECT_EQ(Primero(modulo->MirarRegistroSinTabla(tabla, posicion, "Descripcion")), descripcion)
                << posicion.toStdString();
            EXPECT_EQ(Primero(modulo->MirarRegistro(t.get(), posicion, "Descripcion")), descripcion)
                << posicion.toStdString();
        }
    }

    // Changes and deletes by position reach that record and no other.
    EXPECT_TRUE(modulo->EditarRegistroSinTabla("EQUIPO", "A;1;", "Descripcion", "Prensa nueva; revisada"));
    EXPECT_TRUE(modulo->EliminarRegistroSinTabla("EQUIPO", "C;;"));
    EXPECT_EQ(Filas("SELECT CodigoEquipo, Descripcion FROM EQUIPO ORDER BY CodigoEquipo"),
              (QStringList{"A/Prensa A", "A;1/Prensa nueva; revisada", "B|2/Torno B|2"}));
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(SeparadoresClave, BuscarEnQueryConBarrasEnLosValores)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    struct Caso {
        const char* Parametros;
        bool Encontrado;
        const char* Codigo;
    };
    const Caso casos[] = {
        {"EQUIPO|CodigoEquipo=B|2", true, "B|2"},
        {"EQUIPO|CodigoEquipo=B|2|Descripcion=Torno B|2", true, "B|2"},
        {"EQUIPO|Descripcion=Torno B|2|CodigoEquipo=B|2", true, "B|2"},
        {"EQUIPO|CodigoEquipo=B|3", false, ""},
        {"EQUIPO|CodigoEquipo=A|Descripcion=Prensa A", true, "A"},
        {"EQUIPO|CodigoEquipo=A;1", true, "A;1"},
    };
    TZRBQuery q;
    q.SetConexionDirecta(&Empresa());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Parametros);
        EXPECT_EQ(modulo->BuscarEnQuery(&q, c.Parametros, QString()), c.Encontrado);
        if (c.Encontrado)
            EXPECT_EQ(q.FieldByName("CodigoEquipo")->AsString(), c.Codigo);
        // The statement ran: no failure was told.
        EXPECT_TRUE(Mensajes().Shown.isEmpty()) << q.SQLText().toStdString();
        Mensajes().ClearShown();
    }
}

TEST_F(SeparadoresClave, SeleccionDesdeHastaConBarrasEnLosValores)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    struct Caso {
        const char* Valores;
        QStringList Codigos;
    };
    const Caso casos[] = {
        {"B|2|B|2", {"B|2"}}, // as many "|" in either bound
        {"A;1|B|2", {"A;1", "B|2"}},
        {"B|2|", {"B|2", "C;"}}, // from only
        {"|B|2", {"A", "A;1", "B|2"}}, // to only
        {"\r\nTorno B|2|Torno B|2", {"B|2"}},
        {"A|A", {"A"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Valores);
        QString valores = c.Valores;
        const QString where = modulo->GetClausulaWHERETabla("EQUIPO", valores, QString(), "SinInterfaz");
        EXPECT_TRUE(where.startsWith("WHERE ")) << where.toStdString();
        EXPECT_EQ(Filas("SELECT CodigoEquipo FROM EQUIPO " + where + " ORDER BY CodigoEquipo"), c.Codigos)
            << where.toStdString();
    }
}

TEST_F(SeparadoresClave, UnaClaveDeDosTextosRechazaLosSeparadoresAlEntrar)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    struct Caso {
        const char* Tabla;
        const char* Campo;
        const char* Valor;
        const char* Rechazo; // empty: the value is taken
    };
    const Caso casos[] = {
        {"RECAMEQ", "CodigoEquipo", "A;1", "El carácter «;» no está permitido en el campo «CodigoEquipo»."},
        {"RECAMEQ", "CodigoArticulo", "T|5", "El carácter «|» no está permitido en el campo «CodigoArticulo»."},
        {"RECAMEQ", "CodigoArticulo", "T5", ""},
        {"RECAMEQ", "Notas", "uno; dos | tres", ""}, // not a key field
        {"PMEQUIPO", "CodigoEquipo", "A;1|2", ""}, // its key's only text
        {"EQUIPO", "CodigoEquipo", "D;4|5", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Tabla) + "." + c.Campo + "=" + c.Valor);
        auto t = Tabla(c.Tabla);
        t->Append();
        if (QString(c.Tabla) == "RECAMEQ") {
            t->FieldByName("CodigoEquipo")->SetAsString("E1");
            t->FieldByName("CodigoArticulo")->SetAsString("ART");
            t->FieldByName("Notas")->SetAsString("Nota");
        } else if (QString(c.Tabla) == "PMEQUIPO") {
            t->FieldByName("NumeroOperacion")->SetAsInteger(9);
        }
        fw::dataset::TField* campo = t->FieldByName(c.Campo);
        const QString antes = campo->AsString();
        QString rechazo;
        try {
            campo->SetText(c.Valor); // as a control writes what was typed
        } catch (const fw::dataset::TDataSetError& e) {
            rechazo = e.Texto();
        }
        EXPECT_EQ(rechazo, c.Rechazo);
        // Refused or not, the record is still being entered, nothing lost.
        EXPECT_EQ(t->State(), TDataSetState::dsInsert);
        EXPECT_EQ(campo->AsString(), rechazo.isEmpty() ? QString(c.Valor) : antes);
        if (QString(c.Tabla) == "RECAMEQ" && QString(c.Campo) != "Notas")
            EXPECT_EQ(t->FieldByName("Notas")->AsString(), "Nota");
        t->Post();
        EXPECT_EQ(Filas("SELECT COUNT(*) FROM " + QString(c.Tabla) + " WHERE " + c.Campo + " = '"
                        + campo->AsString().replace("'", "''") + "'"),
                  QStringList{"1"});
        Ejecutar("DELETE FROM " + QString(c.Tabla) + " WHERE " + c.Campo + " = ?", {campo->AsString()});
    }

    // The program's own writes are not judged: key texts that other records
    // keep go in whole.
    {
        auto t = Tabla("RECAMEQ");
        t->Append();
        t->FieldByName("CodigoEquipo")->SetAsString("PEDIDO");
        t->FieldByName("CodigoArticulo")->SetAsString("A|1|");
        t->Post();
        EXPECT_EQ(Filas("SELECT CodigoArticulo FROM RECAMEQ"), QStringList{"A|1|"});
    }

    // Typed into a form's edit: the refusal is told and the record stays in edit.
    auto t = Tabla("RECAMEQ");
    TZRBDataSource fuente;
    fuente.SetDataSet(t.get());
    fw::ui::TDBEdit edit;
    edit.SetDataSource(&fuente);
    edit.SetDataField("CodigoArticulo");
    t->Append();
    t->FieldByName("CodigoEquipo")->SetAsString("E1");
    Mensajes().ClearShown();
    QTest::keyClicks(&edit, "X;Y");
    QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &salida);
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(Mensajes().Shown[0].Texto, "El carácter «;» no está permitido en el campo «CodigoArticulo».");
    EXPECT_EQ(t->State(), TDataSetState::dsInsert);
    EXPECT_EQ(t->FieldByName("CodigoEquipo")->AsString(), "E1");
}
