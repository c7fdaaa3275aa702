// The data source of the forms driving master/detail between keyed tables
// on the engine of the run: the detail follows every move of the master,
// only the changes of the fields it follows, an empty master empties it,
// and the form's own handlers run after the details moved (the
// state-change one kept quiet while a range is applied).
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "tests/data/ContextoDatosPrueba.h"

#include <QRegularExpression>
#include <QWidget>

using fw::dataset::TDataSet;
using fw::db::TColumnKind;

class MaestroDetalle : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE CABE (Numero " + Tipo(TColumnKind::Integer) + " NOT NULL, Cliente "
                 + Tipo(TColumnKind::Text, 20) + ", CONSTRAINT CABE_Clave1 PRIMARY KEY (Numero))");
        Ejecutar("CREATE TABLE LINE (Numero " + Tipo(TColumnKind::Integer) + " NOT NULL, Linea "
                 + Tipo(TColumnKind::Integer) + " NOT NULL, Articulo " + Tipo(TColumnKind::Text, 20)
                 + ", CONSTRAINT LINE_Clave1 PRIMARY KEY (Numero, Linea))");
        for (int n : {1, 2, 3})
            Ejecutar("INSERT INTO CABE VALUES (?, ?)", {n, QStringLiteral("CLIENTE%1").arg(n)});
        // Order 3 has no lines.
        for (const auto& [n, l] : QList<QPair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}})
            Ejecutar("INSERT INTO LINE VALUES (?, ?, ?)", {n, l, QStringLiteral("ART%1%2").arg(n).arg(l)});

        formulario = std::make_unique<QObject>();
        cabe = Tabla("Cabecera", "CABE");
        dsCabe = new TZRBDataSource(formulario.get());
        dsCabe->setObjectName("dsCabecera");
        dsCabe->SetDataSet(cabe);
        line = Detalle("Lineas", "Numero");
    }
    void TearDown() override
    {
        formulario.reset();
        ModuloDatosPrueba::TearDown();
    }
    TZRBTable* Tabla(const QString& nombre, const QString& tabla)
    {
        auto* t = new TZRBTable(formulario.get());
        t->setObjectName(nombre);
        t->SetConnection(servicios->Database());
        t->SetTableName(tabla);
        return t;
    }
    TZRBTable* Detalle(const QString& nombre, const QString& campos)
    {
        TZRBTable* t = Tabla(nombre, "LINE");
        t->SetMasterFields(campos);
        t->SetMasterSource(dsCabe);
        return t;
    }
    // The detail's rows as "order/line".
    static QStringList Filas(TDataSet& t)
    {
        QStringList r;
        if (!t.Active())
            return {QStringLiteral("<cerrada>")};
        for (t.First(); !t.Eof(); t.Next())
            r << t.FieldByName("Numero")->AsString() + "/" + t.FieldByName("Linea")->AsString();
        return r;
    }
    QStringList TextosMostrados() const
    {
        QStringList r;
        for (const auto& m : Mensajes().Shown)
            r << m.Texto;
        return r;
    }

    std::unique_ptr<QObject> formulario;
    TZRBTable* cabe = nullptr;
    TZRBTable* line = nullptr;
    TZRBDataSource* dsCabe = nullptr;
};

TEST_F(MaestroDetalle, ElDetalleSigueAlMaestroEnCadaMovimiento)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EXPECT_FALSE(line->Active());
    cabe->Open();
    // The closed detail is opened by the range the master gives it.
    EXPECT_EQ(Filas(*line), QStringList({"1/1", "1/2", "1/3"}));
    EXPECT_EQ(cabe->MyDataSource, dsCabe);
    cabe->Next();
    EXPECT_EQ(Filas(*line), QStringList({"2/1", "2/2"}));
    cabe->Next();
    EXPECT_EQ(Filas(*line), QStringList());
    cabe->First();
    EXPECT_EQ(Filas(*line), QStringList({"1/1", "1/2", "1/3"}));
    // No master: every row of the detail again.
    line->SetMasterSource(nullptr);
    EXPECT_EQ(Filas(*line).size(), 5);
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(MaestroDetalle, UnMaestroVacioDejaVacioElDetalle)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    cabe->Open();
    ASSERT_EQ(Filas(*line).size(), 3);
    cabe->SetRange({99}, {99});
    ASSERT_TRUE(cabe->IsEmpty());
    EXPECT_EQ(Filas(*line), QStringList());
    cabe->CancelRange();
    cabe->First();
    EXPECT_EQ(Filas(*line).size(), 3);
    // A new master row without its number yet has no lines either.
    cabe->Append();
    EXPECT_EQ(Filas(*line), QStringList());
    cabe->FieldByName("Numero")->SetValue(2);
    EXPECT_EQ(Filas(*line), QStringList({"2/1", "2/2"}));
    cabe->Cancel();
    EXPECT_EQ(Filas(*line).size(), 3);
    EXPECT_FALSE(line->Mostrar0Percent);
}

TEST_F(MaestroDetalle, SoloLosCambiosDeLosCamposSeguidosMuevenElDetalle)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    cabe->Open();
    line->Traza = true;
    line->SentenciasEnviadas.clear();
    cabe->Edit();
    line->SentenciasEnviadas.clear();
    cabe->FieldByName("Cliente")->SetAsString("OTRO");
    EXPECT_TRUE(line->SentenciasEnviadas.isEmpty()) << line->SentenciasEnviadas.join("\n").toStdString();
    cabe->FieldByName("Numero")->SetValue(2);
    EXPECT_EQ(Filas(*line), QStringList({"2/1", "2/2"}));
    cabe->Cancel();
    EXPECT_EQ(Filas(*line), QStringList({"1/1", "1/2", "1/3"}));
}

TEST_F(MaestroDetalle, LosManejadoresDelFormularioVanTrasElDetalle)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QStringList vistos;
    int estados = 0;
    dsCabe->OnDataChange = [&](fw::dataset::TDataSource&, fw::dataset::TField* campo) {
        if (!campo && line->Active())
            vistos << QString::number(Filas(*line).size());
    };
    dsCabe->OnStateChange = [&](fw::dataset::TDataSource&) {
        ++estados;
        throw std::runtime_error("el manejador del formulario falla");
    };
    dsCabe->Loaded();
    dsCabe->Loaded(); // a second call keeps the form's handlers
    ASSERT_TRUE(dsCabe->FOldDataChangeEvent);
    cabe->Open();
    cabe->Next();
    // The form's handler saw the detail already on its master's row.
    ASSERT_FALSE(vistos.isEmpty());
    EXPECT_EQ(vistos.last(), "2");
    EXPECT_EQ(vistos.first(), "3");
    // Opening was a state change; its handler's error did not escape.
    EXPECT_GT(estados, 0);
    // A range applied to the master's own table is no state change for the
    // form.
    estados = 0;
    cabe->SetRange({1}, {2});
    EXPECT_EQ(estados, 0);
    EXPECT_FALSE(dsCabe->AplicandoSetRange);
    cabe->Edit();
    EXPECT_EQ(estados, 1);
    cabe->Cancel();
    // The handlers look at this test's variables.
    dsCabe->FOldDataChangeEvent = nullptr;
    dsCabe->FOldStateChangeEvent = nullptr;
}

TEST_F(MaestroDetalle, LosErroresDeUnDetalleSeAvisanYLosDemasSiguen)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TZRBTable* excesivo = Detalle("LineasSiete", "Numero;Cliente;Numero;Cliente;Numero;Cliente;Numero");
    TZRBTable* erroneo = Detalle("LineasError", "NoExiste");
    TZRBTable* otro = Detalle("LineasOtra", "Numero");
    Mensajes().ClearShown();
    cabe->Open();
    EXPECT_EQ(Filas(*line).size(), 3);
    EXPECT_EQ(Filas(*otro).size(), 3);
    EXPECT_FALSE(excesivo->Active());
    EXPECT_FALSE(erroneo->AplicandoMasterDetail);
    const QStringList textos = TextosMostrados();
    EXPECT_TRUE(textos.contains("Error en el evento OnDataChange de dsCabecera. Número de campos MasterFields "
                                "excesivo (>6) en LineasSiete"))
        << textos.join("\n").toStdString();
    const int error = static_cast<int>(textos.indexOf(QRegularExpression(
        "^Error en el evento OnDataChange de dsCabecera\\. Error aplicando SetRange \\(Master/Detail\\) en "
        "LineasError\r\n.*NoExiste.*")));
    ASSERT_GE(error, 0) << textos.join("\n").toStdString();
    ASSERT_LT(error + 1, textos.size());
    EXPECT_TRUE(textos.at(error).endsWith(textos.at(error + 1)));
    // Every move says it again, and the detail with too many fields stays
    // as it was.
    Mensajes().ClearShown();
    cabe->Next();
    EXPECT_EQ(Filas(*otro), QStringList({"2/1", "2/2"}));
    EXPECT_EQ(TextosMostrados().size(), 3);
    EXPECT_FALSE(excesivo->Active());
}

TEST_F(MaestroDetalle, NoTocaLosDetallesMientrasSeAsignanAnchos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    cabe->Open();
    ASSERT_EQ(Filas(*line).size(), 3);
    dsCabe->SetAsignandoDisplayWidth(true);
    cabe->Next();
    EXPECT_EQ(Filas(*line).size(), 3);
    dsCabe->SetAsignandoDisplayWidth(false);
    cabe->Prior();
    cabe->Next();
    EXPECT_EQ(Filas(*line).size(), 2);
}

// The grid that shows the data source answers the table's questions.
class RejillaPrueba : public QWidget, public TZRBRejillaDataSource {
public:
    bool MultiSeleccion() const override { return true; }
    int FilasVisibles() const override { return 12; }
    void SetScrollPosicion() override { ++Posiciones; }
    int Posiciones = 0;
};

TEST_F(MaestroDetalle, LaRejillaRespondeALaTablaYSigueLosMovimientos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EXPECT_FALSE(dsCabe->RejillaVisible());
    EXPECT_EQ(dsCabe->FilasRejilla(), 0);
    RejillaPrueba rejilla;
    dsCabe->SetMyGrid(&rejilla);
    EXPECT_FALSE(dsCabe->RejillaVisible());
    rejilla.show();
    EXPECT_TRUE(dsCabe->RejillaVisible());
    EXPECT_TRUE(dsCabe->RejillaMultiSeleccion());
    EXPECT_EQ(dsCabe->FilasRejilla(), 12);
    cabe->Open();
    cabe->Next();
    EXPECT_GE(rejilla.Posiciones, 2);
    dsCabe->SetMyGrid(nullptr);
}

TEST_F(MaestroDetalle, LosErroresDeLosManejadoresDelFormularioSeMuestran)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The form's own handlers of a new row, of a row deleted and of a state
    // change fail: the user is shown why and the action itself goes on.
    auto falla = [](const char* texto) {
        return [texto](auto&...) { throw fw::dataset::TDataSetError(QString::fromUtf8(texto)); };
    };
    cabe->OnNewRecord = falla("Sin valores por defecto");
    cabe->AfterDelete = falla("Sin recuento tras borrar");
    dsCabe->Loaded();
    cabe->Open();
    cabe->Last();
    dsCabe->FOldStateChangeEvent = falla("Sin botones del estado");
    const struct {
        const char* Texto;
        std::function<void()> Accion;
        std::function<bool()> Hecha;
    } casos[] = {
        {"Sin valores por defecto", [&] { cabe->Append(); },
         [&] { return cabe->State() == fw::dataset::TDataSetState::dsInsert; }},
        {"Sin botones del estado", [&] { cabe->Cancel(); },
         [&] { return cabe->State() == fw::dataset::TDataSetState::dsBrowse; }},
        {"Sin recuento tras borrar",
         [&] {
             dsCabe->FOldStateChangeEvent = nullptr;
             cabe->Delete();
         },
         [&] { return Empresa().Scalar("SELECT COUNT(*) FROM CABE").toInt() == 2; }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Texto);
        Mensajes().ClearShown();
        c.Accion();
        EXPECT_TRUE(TextosMostrados().contains(QString::fromUtf8(c.Texto)))
            << TextosMostrados().join("\n").toStdString();
        EXPECT_TRUE(c.Hecha());
    }
}
