// Record positions on a table whose key is not its first fields and holds a
// time of day: key texts, marks, the last row of a document, index fields,
// the user's search index and the search table of each control.
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/format/Regional.h"
#include "tests/data/ContextoDatosPrueba.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using fw::db::TColumnKind;

namespace {
QDateTime HoraPos(int h, int m)
{
    return QDateTime(fw::FechaCero().date(), QTime(h, m));
}
} // namespace

class PosicionesRegistro : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        // The key (Serie, Numero, HoraInicio) stands after Descripcion.
        Ejecutar("CREATE TABLE TURNO (Descripcion " + Tipo(TColumnKind::Text, 40) + ", Numero "
                 + Tipo(TColumnKind::Integer) + " NOT NULL, Serie " + Tipo(TColumnKind::Text, 10)
                 + " NOT NULL, HoraInicio " + Tipo(TColumnKind::DateTime)
                 + " NOT NULL, CONSTRAINT TURNO_Clave1 PRIMARY KEY (Serie, Numero, HoraInicio))");
        Ejecutar("CREATE INDEX TURNO_Clave2 ON TURNO (Descripcion)");
        const QString ins = "INSERT INTO TURNO (Descripcion, Numero, Serie, HoraInicio) VALUES (?, ?, ?, ?)";
        Ejecutar(ins, {"Mañana", 125, "A", HoraPos(9, 30)});
        Ejecutar(ins, {"Tarde", 125, "A", HoraPos(15, 0)});
        Ejecutar(ins, {"Noche", 7, "B", HoraPos(22, 0)});
        Ejecutar(ins, {"Primera", 3, "A", HoraPos(8, 0)});
    }
    std::unique_ptr<TZRBTable> Tabla()
    {
        auto t = std::make_unique<TZRBTable>();
        t->SetConexionDirecta(&Empresa());
        t->SetTableName("TURNO");
        t->Open();
        return t;
    }
    static QString Desc(TZRBTable& t) { return t.FieldByName("Descripcion")->AsString(); }
};

TEST_F(PosicionesRegistro, CamposDeIndicePorCatalogo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EXPECT_EQ(modulo->NombreCamposIndice("TURNO", "").toUpper(), "SERIE;NUMERO;HORAINICIO");
    EXPECT_EQ(modulo->NombreCamposIndice("TURNO", "Clave2").toUpper(), "DESCRIPCION");
    EXPECT_EQ(modulo->NombreCamposIndice("TURNO", "TURNO_Clave2").toUpper(), "DESCRIPCION");
    EXPECT_EQ(modulo->NombreCamposIndice("TURNO", "Clave9"), "");
    EXPECT_EQ(modulo->NombreCamposIndice("NOEXISTE", ""), "");
    EXPECT_EQ(modulo->NumeroCamposIndice("TURNO", "Clave2"), 3);
    auto t = Tabla();
    EXPECT_EQ(modulo->NumeroCamposIndice(t.get(), ""), 3);
    EXPECT_EQ(modulo->NumeroCamposIndice("NOEXISTE", ""), 0);
}

TEST_F(PosicionesRegistro, TextoDeClaveConHoraYCamposQueNoSonLosPrimeros)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla();
    ASSERT_TRUE(t->Locate("Descripcion", QString("Mañana")));
    const QString pos = modulo->PosicionActual(t.get());
    EXPECT_EQ(pos, "A;125;09:30:00;");
    EXPECT_EQ(modulo->TextoClaveRegistro(t.get(), "|", false), "A|125|09:30:00");

    // The position addresses the same record in the lookups.
    const QVariant r = modulo->MirarRegistro(t.get(), pos, "Descripcion");
    ASSERT_EQ(r.toList().size(), 1);
    EXPECT_EQ(r.toList().at(0).toString(), "Mañana");
    EXPECT_TRUE(modulo->ExisteRegistroSinTabla("TURNO", pos, ""));
    EXPECT_FALSE(modulo->ExisteRegistroSinTabla("TURNO", "A;125;09:31:00;", ""));

    // A dataset that is no keyed table nor query has no position.
    fw::dataset::TMemDataSet memoria;
    EXPECT_EQ(modulo->PosicionActual(&memoria), "");
}

TEST_F(PosicionesRegistro, MarcaYVariantVuelvenALaFila)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla();
    ASSERT_TRUE(t->Locate("Descripcion", QString("Tarde")));
    const QVariant marca = modulo->MarcarPosicion(t.get());
    EXPECT_EQ(Desc(*t), "Tarde"); // the mark leaves the table where it was
    const QVariantList m = marca.toList();
    ASSERT_EQ(m.size(), 6);
    EXPECT_EQ(m.at(1).toString(), "A;3;08:00:00;");
    EXPECT_EQ(m.at(2).toString(), "B;7;22:00:00;");

    const QVariant posicion = modulo->GetPosicion(t.get());
    t->First();
    EXPECT_TRUE(modulo->IrAPosicion(t.get(), marca));
    EXPECT_EQ(Desc(*t), "Tarde");
    t->First();
    EXPECT_TRUE(modulo->GotoPosicion(t.get(), posicion));
    EXPECT_EQ(Desc(*t), "Tarde");

    t->First();
    EXPECT_FALSE(modulo->IrAPosicion(t.get(), QVariant()));
    EXPECT_FALSE(modulo->GotoPosicion(t.get(), QVariant()));
    EXPECT_EQ(Desc(*t), "Primera");
}

TEST_F(PosicionesRegistro, UltimaDelDocumentoYCampos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla();
    ASSERT_TRUE(t->Locate("Descripcion", QString("Mañana")));
    EXPECT_EQ(modulo->PosicionUltima(t.get()), "A;125;15:00:00;");
    EXPECT_EQ(Desc(*t), "Mañana");
    modulo->SituarCursorEnUltimoRegistro(t.get());
    EXPECT_EQ(Desc(*t), "Noche");
    EXPECT_EQ(modulo->IndiceCampo(t.get(), t->Fields().at(2)->FieldName()), 2);
    EXPECT_EQ(modulo->IndiceCampo(t.get(), "NoHay"), 0);
}

TEST(PosicionesBusqueda, TablaPorControlEIndiceDelUsuario)
{
    QTemporaryDir dir;
    ConfiguracionPrograma().SetDirectorioTrabajo(dir.path());
    TModuloDatos modulo;
    EXPECT_EQ(modulo.GetTablaBusqueda("edCliente"), "");
    modulo.SetTablaBusqueda("edCliente", "CLIENTE");
    modulo.SetTablaBusqueda("edTexto", "TEXTO");
    modulo.SetTablaBusqueda("edCliente", "Ninguna");
    EXPECT_EQ(modulo.GetTablaBusqueda("edCliente"), "Ninguna");
    EXPECT_EQ(modulo.GetTablaBusqueda("edTexto"), "TEXTO");
    modulo.SetTablaBusqueda("edTexto", "");
    EXPECT_EQ(modulo.GetTablaBusqueda("edTexto"), "");
    EXPECT_TRUE(QFile::exists(dir.filePath("BUSQUEDA.TXT")));

    EXPECT_EQ(modulo.IndiceBusquedaUsuario("CLIENTE"), -1); // no settings reader
    PuertaPantallasPrueba().OnLeerConfiguracionUsuario = [](const QString& clave) {
        return clave == "IndicesBusqueda" ? QString("ARTICULO:2,CLIENTE:1\nPROVEEDOR:x") : QString();
    };
    EXPECT_EQ(modulo.IndiceBusquedaUsuario("ARTICULO"), 2);
    EXPECT_EQ(modulo.IndiceBusquedaUsuario("dbo.CLIENTE"), 1);
    EXPECT_EQ(modulo.IndiceBusquedaUsuario("PROVEEDOR"), -1);
    EXPECT_EQ(modulo.IndiceBusquedaUsuario("OTRA"), -1);
    InstalarPuertaPantallas(nullptr);
    ConfiguracionPrograma().Restablecer();
}

// Without a folder set, the search table goes into the working folder: the
// folder the program was started in. A test program runs in a working
// folder of its own, so a run started in a checkout or in the build tree
// leaves nothing there: started in a folder, this case's table is written
// and the folder stays empty.
TEST(PosicionesBusqueda, LaTablaSinCarpetaVaALaCarpetaDeTrabajo)
{
    ConfiguracionPrograma().Restablecer();
    TModuloDatos modulo;
    EXPECT_EQ(modulo.SetTablaBusqueda("edTexto", "TEXTO"), "");
    EXPECT_TRUE(QFile::exists(QDir::current().filePath("BUSQUEDA.TXT")));
    EXPECT_EQ(modulo.GetTablaBusqueda("edTexto"), "TEXTO");
}

TEST(PosicionesBusqueda, UnaEjecucionDePruebasNoDejaArchivosDondeSeArranca)
{
    QTemporaryDir inicio;
    ASSERT_TRUE(inicio.isValid());
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    entorno.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.setWorkingDirectory(inicio.path());
    hijo.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=PosicionesBusqueda.LaTablaSinCarpetaVaALaCarpetaDeTrabajo")});
    ASSERT_TRUE(hijo.waitForStarted(30000));
    ASSERT_TRUE(hijo.waitForFinished(120000));
    const QString salida = QString::fromUtf8(hijo.readAll());
    EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains("[       OK ] PosicionesBusqueda.LaTablaSinCarpetaVaALaCarpetaDeTrabajo"))
        << salida.toStdString();
    EXPECT_EQ(QDir(inicio.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// A one-field index: the position is a list of one value, which the table
// takes as that field's value; an empty table has nowhere to go back to.
TEST_F(PosicionesRegistro, PosicionDeUnCampoYTablaVacia)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar("CREATE TABLE TURNOUNO (Codigo " + Tipo(TColumnKind::Integer) + " NOT NULL, Nombre "
             + Tipo(TColumnKind::Text, 20) + ", CONSTRAINT TURNOUNO_Clave1 PRIMARY KEY (Codigo))");
    TZRBTable t;
    t.SetConexionDirecta(&Empresa());
    t.SetTableName("TURNOUNO");
    t.Open();
    const QVariant vacia = modulo->GetPosicion(&t);
    EXPECT_FALSE(modulo->GotoPosicion(&t, vacia));

    const QString ins = "INSERT INTO TURNOUNO (Codigo, Nombre) VALUES (?, ?)";
    Ejecutar(ins, {4, "Cuatro"});
    Ejecutar(ins, {9, "Nueve"});
    t.Close();
    t.Open();
    t.Last();
    const QVariant posicion = modulo->GetPosicion(&t);
    t.First();
    EXPECT_TRUE(modulo->GotoPosicion(&t, posicion));
    EXPECT_EQ(t.FieldByName("Nombre")->AsString(), "Nueve");
}
