// Parameters of the users' statements bound to a query, the stored formats
// a user may use and the standard texts of TEXTO.
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "tests/data/ContextoDatosPrueba.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

using fw::db::TColumnKind;

// Follows a user's statement from its markers to bound values, then reads stored formats and texts
// from tables. GetParametrosSentenciaSQL lists the markers, and AsignaParametrosQuery pairs them
// by position with values separated by bars, turning them into "?" except for lists. The
// ModuloDatosParametros fixture supplies the rows, and the screen gate stands in for the search
// dialog and the record editor.
TEST(ModuloDatosParametrosSQL, MarcadoresDeLaSentencia)
{
    const QString ejemplo = "SELECT * FROM ALBARAN WHERE Cliente = :$Cliente AND Fecha >= :&Desde(01/01/2024) "
                            "AND Cliente2 = :$Cliente";
    // A repeated name gets a suffix so that names stay distinct, and case does not make it a new
    // one: $a after $A becomes $a_0. In these cases the suffix is the marker's zero-based position
    // less one, so $Cliente in third place becomes $Cliente_1. Defaults in brackets are listed
    // only with ConValoresPorDefecto.
    const struct {
        QString Sentencia;
        const char* Opciones;
        const char* Esperado;
    } casos[] = {
        {ejemplo, "", "$Cliente\r\n&Desde\r\n$Cliente_1\r\n"},
        {ejemplo, "ConValoresPorDefecto", "$Cliente\r\n&Desde(01/01/2024)\r\n$Cliente_1\r\n"},
        {"SELECT '10:30' AS H, :#Importe(100)\r\nFROM T", "", "#Importe\r\n"}, // the time literal is no marker
        {"SELECT x::int, :$A FROM T", "", ""}, // "::" ends the reading
        {"WHERE (A = :$A) AND B = :$a AND C = :*Lista", "", "$A\r\n$a_0\r\n*Lista\r\n"},
        {"SELECT 1", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TModuloDatos::GetParametrosSentenciaSQL(c.Sentencia, c.Opciones), c.Esperado)
            << c.Sentencia.toStdString();
}

class ModuloDatosParametros : public ModuloDatosPrueba {
protected:
    // Creates the tables after the base set-up, and only if that prepared an engine.
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        const QString texto = Tipo(TColumnKind::Text, 100);
        const QString memo = Tipo(TColumnKind::Memo);
        Ejecutar("CREATE TABLE ART (Codigo " + texto + " PRIMARY KEY, Cantidad " + Tipo(TColumnKind::Decimal, 12, 2)
                 + ", Fecha " + Tipo(TColumnKind::DateTime) + ")");
        // Both articles have the same date, so a condition on the quantity is what tells A1 from
        // A2.
        Ejecutar("INSERT INTO ART VALUES (?, ?, ?)", {"A1", 12.5, QDateTime(QDate(2024, 3, 5), QTime(0, 0))});
        Ejecutar("INSERT INTO ART VALUES (?, ?, ?)", {"A2", 3, QDateTime(QDate(2024, 3, 5), QTime(0, 0))});
        Ejecutar("CREATE TABLE FILTRO (NombreTabla " + texto + ", Descripcion " + texto + ", Filtro " + memo
                 + ", Instrucciones " + memo + ", PRIMARY KEY (NombreTabla, Descripcion))");
        // Ventas has an empty list of users and Almacén no such line; both are open to every user.
        // JEFESX makes sure that profile JEFES is compared with whole names and not as part of a
        // longer one.
        const QStringList filtros[] = {
            {"SQL", "Ventas", "AplicacionesContenedoras=TALVEN,COMPRAS\r\nUsuariosAutorizados="},
            {"SQL", "Compras", "AplicacionesContenedoras=COMPRAS\r\nUsuariosAutorizados=JEFES,ADMINISTRACION"},
            {"SQL", "Almacén", "AplicacionesContenedoras=ALMACEN"},
            {"SQL", "Caja", "AplicacionesContenedoras=COMPRAS\r\nUsuariosAutorizados=JEFESX"},
            {"GeneradorInformes", "Informe", ""},
        };
        for (const QStringList& f : filtros)
            Ejecutar("INSERT INTO FILTRO (NombreTabla, Descripcion, Instrucciones) VALUES (?, ?, ?)",
                     {f[0], f[1], f[2]});
        Ejecutar("CREATE TABLE GENERAL.USUARIO (Codigo " + texto + " PRIMARY KEY, CodigoUsuarioPerfil " + texto + ")");
        // ANA gets her rights through profile JEFES, while PEPE has none and sees just what is
        // open to every user.
        Ejecutar("INSERT INTO GENERAL.USUARIO VALUES ('ANA', 'JEFES'), ('PEPE', '')");
        Ejecutar("CREATE TABLE TEXTO (Codigo " + texto + " PRIMARY KEY, Descripcion " + texto + ", Texto " + memo
                 + ", Tipo " + texto + ")");
        // Tipo decides the treatment: this text is returned as it is, while a Plantilla goes
        // through the record editor.
        Ejecutar("INSERT INTO TEXTO VALUES (?, ?, ?, ?)", {"SALUDO", "Saludo", "Hola,\r\nun abrazo", "Normal"});
        Ejecutar("INSERT INTO TEXTO VALUES (?, ?, ?, ?)", {"CARTA", "Carta", "Nombre: x\r\nFecha: y", "Plantilla"});
    }
    void TearDown() override
    {
        InstalarPuertaPantallas(nullptr);
        ModuloDatosPrueba::TearDown();
    }
};

TEST_F(ModuloDatosParametros, ValoresLigadosPorPosicionYTipo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TZRBQuery query(servicios.get()); // bound by name to the common connections
    query.SetSQLText("SELECT Codigo FROM ART WHERE Codigo LIKE :$Cod AND Cantidad >= :#Min\r\n"
                     "AND Fecha >= :&Desde(01/01/2024) AND Codigo <> :$Cod ORDER BY Codigo");
    // The repeated $Cod takes a value of its own: A% serves the LIKE and A9 the last comparison.
    modulo->AsignaParametrosQuery(&query, "A%|12|05/03/2024|A9");
    EXPECT_EQ(query.SQLText(), "SELECT Codigo FROM ART WHERE Codigo LIKE ? AND Cantidad >= ?\r\n"
                               "AND Fecha >= ? AND Codigo <> ? ORDER BY Codigo");
    ASSERT_EQ(query.Params.size(), 4);
    EXPECT_EQ(query.Params[1].typeId(), QMetaType::Int);
    EXPECT_EQ(query.Params[2].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // The names are lost from the text once it holds "?", so they are kept in a property in the
    // order of Params.
    EXPECT_EQ(query.property("NombresParametros").toStringList(), QStringList({"$Cod", "#Min", "&Desde", "$Cod_2"}));
    ASSERT_TRUE(modulo->EjecutarQuery(&query, "Open"));
    query.First();
    ASSERT_FALSE(query.Eof());
    // A2 has quantity 3, below the limit 12, so A1 with 12.5 is the row found.
    EXPECT_EQ(query.FieldByName("Codigo")->AsString(), "A1");

    // A whole number is bound as Int and one with a decimal comma as Double; text that is no
    // number becomes 0 instead of an error.
    const struct {
        const char* Valor;
        QMetaType::Type Tipo;
        double Numero;
    } numeros[] = {{"12", QMetaType::Int, 12}, {"12,5", QMetaType::Double, 12.5}, {"abc", QMetaType::Double, 0}};
    for (const auto& n : numeros) {
        TZRBQuery q;
        q.SetSQLText("SELECT :#N FROM ART");
        modulo->AsignaParametrosQuery(&q, n.Valor);
        ASSERT_EQ(q.Params.size(), 1);
        EXPECT_EQ(q.Params[0].typeId(), n.Tipo) << n.Valor;
        EXPECT_DOUBLE_EQ(q.Params[0].toDouble(), n.Numero) << n.Valor;
    }
    TZRBQuery fecha;
    fecha.SetSQLText("SELECT * FROM ART WHERE Fecha = :&F AND Codigo IN (:*Lista(1))");
    // 31 February does not exist. Unlike a bad number, a bad date throws, so the query is not left
    // with a made-up value.
    EXPECT_THROW(modulo->AsignaParametrosQuery(&fecha, "31/02/2024|x"), fw::dataset::TDataSetError);
    TZRBQuery lista;
    lista.SetSQLText("SELECT * FROM ART WHERE Codigo IN (:*Lista('A1'))");
    modulo->AsignaParametrosQuery(&lista, "'A1','A2'");
    // A list cannot be bound as one value, so its marker stays in the text, losing just its
    // default, and nothing is added to Params.
    EXPECT_TRUE(lista.Params.isEmpty());
    EXPECT_EQ(lista.SQLText(), "SELECT * FROM ART WHERE Codigo IN (:*Lista)");
}

TEST_F(ModuloDatosParametros, FormatosPorAplicacionYPerfil)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Empty user and application apply no filter, which is why Caja appears only in the first row.
    // In the fourth, application names match whatever their case: Almacén enters by almacen,
    // Compras and Ventas by compras, and Caja is left out by its user list.
    const struct {
        const char* Usuario;
        const char* Aplicacion;
        const char* Tipo;
        const char* Esperado;
    } casos[] = {
        {"", "", "ConsultasSQL", "Almacén\r\nCaja\r\nCompras\r\nVentas\r\n"},
        {"", "", "GeneradorInformes", "Informe\r\n"},
        {"PEPE", "COMPRAS", "ConsultasSQL", "Ventas\r\n"}, // no authorised list: every user
        {"ANA", "almacen,compras", "ConsultasSQL", "Almacén\r\nCompras\r\nVentas\r\n"}, // by her profile JEFES
        {"ANA", "", "ConsultasSQL", ""}, // a user without applications sees none
        {"", "", "Otro", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(modulo->GetFormatosPersonalizados(c.Usuario, c.Aplicacion, c.Tipo), QString::fromUtf8(c.Esperado))
            << c.Usuario << " / " << c.Aplicacion;
}

TEST_F(ModuloDatosParametros, TextosEstandarYPlantillas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EXPECT_EQ(modulo->GetTextoFromTEXTO("SALUDO"), "Hola,\r\nun abrazo"); // as stored, line breaks kept
    EXPECT_EQ(modulo->GetTextoFromTEXTO("NOHAY"), ""); // no search dialog: nothing chosen

    QString buscado;
    // The dialog's answer is taken as a new code and read in turn, so the text of SALUDO is
    // returned for a code that does not exist.
    PuertaPantallasPrueba().OnBuscarEnTablaConFiltroYDato = [&](const QString& Tabla, const QString& Dato) {
        buscado = Tabla + "/" + Dato;
        return QStringLiteral("SALUDO");
    };
    EXPECT_EQ(modulo->GetTextoFromTEXTO("NOHAY"), "Hola,\r\nun abrazo");
    EXPECT_EQ(buscado, "TEXTO/NOHAY");

    // Without the record editor the template's labels come back empty.
    EXPECT_EQ(modulo->GetTextoFromTEXTO("CARTA"), "Nombre: \r\nFecha: \r\n");
    QString parametros;
    // The editor answers with name=value lines, which are turned into "name: value"; the line with
    // just "=" becomes an empty line.
    PuertaPantallasPrueba().OnMantenimientoRegistro = [&](const QString& P, const QString&) {
        parametros = P;
        return QStringLiteral("Nombre=Juan\r\nFecha=12/03/2024\r\n=\r\n");
    };
    EXPECT_EQ(modulo->GetTextoFromTEXTO("CARTA"), "Nombre: Juan\r\nFecha: 12/03/2024\r\n\r\n");
    // The labels before the colons become text fields of length 100 and the description becomes
    // the title; the stored values x and y are not passed here.
    EXPECT_EQ(parametros, "Titulo=Carta\r\nDefinicionCampos=Nombre,ftString,100;Fecha,ftString,100;\r\n"
                          "Opciones=RespetarNombresCampos\r\n");
}
