// The door upward as the program installs it (app/PuertaPantallas.cpp),
// asked what the central data module asks it while the program runs: the
// text scrambler, the user's settings (the search index of a table), the
// opening of a general table and the count of the users connected. A
// test double of the door proves the rules behind these methods; this
// test proves that the program gives their bodies. The README's scrambled
// tax authorities are checked against the program's scrambler too.
#include "app/PuertaPantallas.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "tests/common/EmpresaFixture.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/fixtures/TestDb.h"
#include "tools/ConsultasUsuario.h"

#include <QFile>
#include <QRegularExpression>

namespace {

class PuertaProgramaTest : public EmpresaTest {
protected:
    PuertaProgramaTest() : EmpresaTest(1) { }

    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        InstalarPuertaPantallasPrograma();
        for (const char* usuario : {"ANA", "LUIS"})
            SqlGeneral(QStringLiteral("DELETE FROM USUARIO WHERE Codigo = ?"), {QLatin1String(usuario)});
        // The search indexes are a setting of the user's own row.
        SqlGeneral(QStringLiteral("INSERT INTO USUARIO (Codigo, Nombre, Configuracion) VALUES (?, ?, ?)"),
                   {QStringLiteral("ANA"), QStringLiteral("Ana"),
                    QStringLiteral("Otro=1\r\nIndicesBusqueda=ARTICULO:2,CLIENTE:3")});
        SqlGeneral(QStringLiteral("INSERT INTO USUARIO (Codigo, Nombre, Configuracion) VALUES (?, ?, ?)"),
                   {QStringLiteral("LUIS"), QStringLiteral("Luis"), QStringLiteral("IndicesBusqueda=ARTICULO:4")});
        TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("ANA"));
    }
    void TearDown() override
    {
        TModuloDatos::SetCodigoUsuarioActual(QString());
        InstalarPuertaPantallas(nullptr);
        EmpresaTest::TearDown();
    }
};

TEST_F(PuertaProgramaTest, EachMethodTheDataLayerReliesOnAnswersAsTheProgramMust)
{
    IPuertaPantallas& puerta = PuertaPantallas();

    // The common services' scrambler, both ways.
    const QString nombre = puerta.EncriptarTexto(QStringLiteral("OrganismoTributario"));
    EXPECT_EQ(nombre, EncriptarTextoZRB(QStringLiteral("OrganismoTributario")));
    EXPECT_NE(nombre, QStringLiteral("OrganismoTributario"));
    EXPECT_EQ(puerta.DesencriptarTexto(EncriptarTextoZRB(QStringLiteral("Bizkaia-240 (T)"))),
              QStringLiteral("Bizkaia-240 (T)"));

    // The settings of the user logged in: Ana's search indexes, not Luis's.
    EXPECT_EQ(puerta.LeerConfiguracionUsuario(QStringLiteral("IndicesBusqueda")).value_or(QStringLiteral("<nada>")),
              QStringLiteral("ARTICULO:2,CLIENTE:3"));
    EXPECT_EQ(modulo->IndiceBusquedaUsuario(QStringLiteral("ARTICULO")), 2);
    EXPECT_EQ(modulo->IndiceBusquedaUsuario(QStringLiteral("CLIENTE")), 3);
    EXPECT_EQ(modulo->IndiceBusquedaUsuario(QStringLiteral("PROVEEDOR")), -1);

    // A general table opened with no connection given: the common services
    // point it at the general database.
    TZRBTable usuarios;
    usuarios.SetTableName(QStringLiteral("USUARIO"));
    ASSERT_TRUE(puerta.AperturaTablaOK(&usuarios));
    EXPECT_TRUE(usuarios.FindKey({QStringLiteral("LUIS")}));
    usuarios.Close();

    // The users connected: this run alone on SQLite, whose files no server
    // lists (and here, where its connections announce no user); on
    // PostgreSQL the programs of Ana and Luis count as two users, a second
    // program of Luis as none.
    EXPECT_EQ(puerta.ContadorUsuariosActivos(), 1);
    std::vector<std::unique_ptr<fw::db::TDbConnection>> otros;
    for (const char* usuario : {"ANA", "LUIS", "LUIS"}) {
        fw::db::TDbServerConfig config = srv->Config();
        config.ApplicationName = QStringLiteral("TalvenERP_fornwix|") + QLatin1String(usuario);
        otros.push_back(std::make_unique<fw::db::TDbConnection>(config, inic->Database()->DatabaseName()));
        ASSERT_TRUE(otros.back()->Open());
    }
    EXPECT_EQ(puerta.ContadorUsuariosActivos(), fwtest::UsingPostgres() ? 2 : 1);
}

// The README's statement and table give what the program's scrambler
// writes, so that a firm that copies them gets its tax authority read.
TEST_F(PuertaProgramaTest, TheReadmesScrambledTaxAuthoritiesAreTheProgramsOwn)
{
    QFile f(fwtest::RutaFuente(QStringLiteral("README.md")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    const qsizetype inicio = texto.indexOf(QStringLiteral("## The company's tax authority"));
    ASSERT_GE(inicio, 0);
    const QString seccion = texto.mid(inicio, texto.indexOf(QStringLiteral("\n## "), inicio + 1) - inicio);
    IPuertaPantallas& puerta = PuertaPantallas();

    const QRegularExpression sentencia(QStringLiteral("SET Configuracion = '(\\d+)=(\\d+)'"));
    const QRegularExpressionMatch m = sentencia.match(seccion);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1), puerta.EncriptarTexto(QStringLiteral("OrganismoTributario")));
    EXPECT_EQ(puerta.DesencriptarTexto(m.captured(2)), QStringLiteral("Gipuzkoa"));

    // The statement runs as "Consultas SQL" runs it with the modification
    // of data on, on the company's connection, and reaches company 1's row
    // of the general table.
    const QRegularExpressionMatch linea =
        QRegularExpression(QStringLiteral("\\n +(UPDATE GENERAL\\.EMPRESA [^\\n]+)\\n")).match(seccion);
    ASSERT_TRUE(linea.hasMatch());
    SqlGeneral(QStringLiteral("DELETE FROM EMPRESA WHERE Codigo = 1"));
    SqlGeneral(QStringLiteral("INSERT INTO EMPRESA (Codigo, Nombre) VALUES (1, 'Talleres')"));
    const fw::consultasUsuario::TEjecucionUsuario r = fw::consultasUsuario::EjecutarSentenciaUsuario(
        inic->Database()->Conexion(), linea.captured(1), QString(), true, nullptr);
    EXPECT_TRUE(r.Correcta) << r.Motivo.toStdString();
    EXPECT_EQ(modulo
                  ->EjecutarSentenciaSQLParametros(QStringLiteral("SELECT Configuracion FROM EMPRESA WHERE Codigo = ?"),
                                                   QStringLiteral("DatabaseGeneral"), QString(), {1})
                  .trimmed(),
              m.captured(1) + u'=' + m.captured(2));

    const QRegularExpression fila(QStringLiteral("^\\| ([^|`]+?) \\| `(\\d+)` \\|$"),
                                  QRegularExpression::MultilineOption);
    QStringList organismos;
    for (auto it = fila.globalMatch(seccion); it.hasNext();) {
        const QRegularExpressionMatch r = it.next();
        organismos << r.captured(1);
        EXPECT_EQ(r.captured(2), puerta.EncriptarTexto(r.captured(1))) << r.captured(1).toStdString();
    }
    EXPECT_EQ(organismos, QStringList({"Araba", "Bizkaia-240", "Bizkaia-240 (T)", "Bizkaia-140", "Bizkaia-140 (T)",
                                       "Gipuzkoa", "AEAT", "VRQ"}));
}

} // namespace
