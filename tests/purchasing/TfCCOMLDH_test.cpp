// The homologation printouts: the certificates of a range of suppliers
// within their periods, the homologated articles by supplier, the options
// and their checks, and the presets the supplier master gives.
#include "tests/purchasing/ListadosComprasFixture.h"

#include "purchasing/TfCCOMLDH.h"
#include "purchasing/TfCCOMPROV.h"

#include "platform/format/Regional.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>

namespace tfCCOMLDHTest {

// The %1 is the page heading, filled in by SetUp with CERTIFICADOS. The TipoHomologacion column
// has to stay in [LINEAS], because the tests recognise each certificate by that text in the
// printed output.
const QString kPlantillaHomologacion = QStringLiteral(
    "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=30\r\nFinLineas=270\r\n[CABECERA]\r\nFont=Arial;12;Negro;Negrita\r\n"
    "Text=10;10;0;%1\r\n[LINEAS]\r\nFont=Arial;8;Negro;\r\nCamp=10;0;15;CodigoProveedor\r\n"
    "Camp=30;0;40;NombreProveedor\r\nCamp=75;0;40;TipoHomologacion\r\nCamp=120;0;40;TipoCertificado\r\n");
// Supplier code and name belong to the heading here and only the articles are rows. It has no
// placeholder, so SetUp stores it as it stands.
const QString kPlantillaArticulos = QStringLiteral(
    "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=30\r\nFinLineas=270\r\n[CABECERA]\r\nFont=Arial;12;Negro;Negrita\r\n"
    "Text=10;10;0;ARTICULOS\r\nCamp=10;18;0;CodigoProveedor\r\nCamp=30;18;60;Nombre\r\n[LINEAS]\r\n"
    "Font=Arial;8;Negro;\r\nCamp=10;0;30;CodigoArticulo\r\nCamp=45;0;60;Descripcion\r\n");

// Suppliers 7, 8 and 9 cover the three values Homologado can hold: SI, NO and NULL. The
// expectations below depend on these rows, so a supplier or certificate added here can change what
// several cases list.
class TfCCOMLDHTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        // A fatal failure inside a helper ends only the helper; the macro makes it end SetUp as
        // well.
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarMaestroProveedores();
        Plantilla(QStringLiteral("HOM1"), QStringLiteral("Homologacion"), kPlantillaHomologacion.arg("CERTIFICADOS"));
        Plantilla(QStringLiteral("HOM2"), QStringLiteral("Homologacion 2"), kPlantillaArticulos);
        for (const auto& p : {QVariantList{7, "Aceros Norte", "SI"}, QVariantList{8, "Forjas Sur", "NO"},
                              QVariantList{9, "Tornillos Este", QVariant()}})
            Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre, Homologado) VALUES (?, ?, ?)"), p);
        // Only ISO 14001 has a revision date, which is what separates it from ISO 9001 of the same
        // supplier in the revision cases. All four homologation dates fall in 2026, inside the
        // period the form proposes.
        Certificado(7, 1, "ISO 9001", F(2026, 3, 1), QDateTime());
        Certificado(7, 2, "ISO 14001", F(2026, 4, 1), F(2026, 9, 1));
        Certificado(8, 1, "IATF 16949", F(2026, 5, 1), QDateTime());
        Certificado(9, 1, "EN 9100", F(2026, 5, 2), QDateTime());
    }
    void TearDown() override
    {
        // The windows are closed before the base fixture is torn down, including the ones a test
        // opened and left in the area.
        CerrarArea({"TfCCOMLDH1", "TfCCOMLDH2", "TfCCOMPROV"});
        ListadosComprasTest::TearDown();
    }
    void Certificado(int Proveedor, int Linea, const char* Tipo, const QDateTime& Fecha, const QDateTime& Revision)
    {
        // An invalid Revision is stored as NULL, meaning a certificate with no revision date, not
        // as an empty date.
        Sql(QStringLiteral("INSERT INTO HOMOPROV (CodigoProveedor, Linea, TipoHomologacion, TipoCertificado, "
                           "FechaHomologacion, FechaRevision) VALUES (?, ?, ?, 'Certificado', ?, ?)"),
            {Proveedor, Linea, QLatin1String(Tipo), Fecha, Revision.isValid() ? QVariant(Revision) : QVariant()});
    }
};

TEST_F(TfCCOMLDHTest, CertificatesOfTheChosenSuppliersAndPeriods)
{
    auto* form = Abrir<TfCCOMLDH1>("TfCCOMLDH1", "fCCOMLDH1");
    ASSERT_TRUE(form);
    // The current year by default.
    EXPECT_EQ(form->DesdeFechaHomologacion->text(), fw::FechaRegional(QDate(2026, 1, 1)));
    EXPECT_EQ(form->HastaFechaRevision->text(), fw::FechaRegional(QDate(2026, 12, 31)));
    EXPECT_TRUE(form->DesdeFechaRevision->text().isEmpty());
    EXPECT_TRUE(form->Homologados->isChecked());
    EXPECT_FALSE(form->NoHomologados->isChecked());

    // Undated revisions follow the limits given. With only an end date they are listed along with
    // those dated up to it; with only a start date they are left out, so from 01/06/2026 ISO 14001
    // (1 September) appears and ISO 9001 does not. With both boxes empty only undated ones are
    // listed, which drops ISO 14001. The second case also shows that a NULL Homologado, supplier
    // 9, counts as not homologated.
    struct Caso {
        bool Homologados, NoHomologados;
        const char* Desde;
        const char* Hasta; // revision dates
        QStringList Vistos, NoVistos;
    } casos[] = {
        {true, false, "", "31/12/2026", {"ISO 9001", "ISO 14001"}, {"IATF 16949", "EN 9100"}},
        {false, true, "", "31/12/2026", {"IATF 16949", "EN 9100"}, {"ISO 9001", "ISO 14001"}},
        {true, true, "", "", {"ISO 9001", "IATF 16949"}, {"ISO 14001"}},
        {true, false, "01/06/2026", "", {"ISO 14001"}, {"ISO 9001"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Desde) + "-" + c.Hasta);
        // The same form serves every case and keeps its values, so all four options are set each
        // time.
        form->Homologados->setChecked(c.Homologados);
        form->NoHomologados->setChecked(c.NoHomologados);
        form->DesdeFechaRevision->setText(QLatin1String(c.Desde));
        form->HastaFechaRevision->setText(QLatin1String(c.Hasta));
        const QString texto = Listar(form);
        // The heading proves that something was printed; the checks for absent text would also
        // pass on an empty result.
        EXPECT_TRUE(texto.contains(QStringLiteral("CERTIFICADOS"))) << texto.toStdString();
        for (const QString& v : c.Vistos)
            EXPECT_TRUE(texto.contains(v)) << v.toStdString() << "\n" << texto.toStdString();
        for (const QString& v : c.NoVistos)
            EXPECT_FALSE(texto.contains(v)) << v.toStdString();
    }
    // The supplier's name on its first row only.
    form->Homologados->setChecked(true);
    // Back to the first case's filter, which lists both certificates of supplier 7. The last case
    // left only ISO 14001, and with a single row the count of 1 would prove nothing.
    form->NoHomologados->setChecked(false);
    form->DesdeFechaRevision->clear();
    form->HastaFechaRevision->setText(QStringLiteral("31/12/2026"));
    const QString texto = Listar(form);
    EXPECT_EQ(texto.count(QStringLiteral("Aceros Norte")), 1) << texto.toStdString();
}

TEST_F(TfCCOMLDHTest, ChecksAndNothingToList)
{
    auto* form = Abrir<TfCCOMLDH1>("TfCCOMLDH1", "fCCOMLDH1");
    ASSERT_TRUE(form);
    // NoHomologados starts unticked, so this leaves neither option chosen and the listing is
    // refused.
    form->Homologados->setChecked(false);
    Limpiar();
    Responder({});
    EXPECT_TRUE(Listar(form).isEmpty());
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡Debe de seleccionar alguna de las opciones!")))
        << Lista(Mostrados());
    form->Homologados->setChecked(true);
    // Above the highest supplier code in the data, 9, so the options are valid but no row matches.
    form->DesdeProveedor->setText(QStringLiteral("100"));
    Limpiar();
    EXPECT_TRUE(Listar(form).isEmpty());
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡No hay datos para listar!"))) << Lista(Mostrados());
}

TEST_F(TfCCOMLDHTest, ArticlesOfSuppliersWithHomologatedArticles)
{
    Sql(QStringLiteral("INSERT INTO HOMOARTI (CodigoProveedor, Linea, CodigoArticulo, Descripcion, FechaHomologacion) "
                       "VALUES (7, 1, 'BRIDA-1', 'Brida de acero', ?)"),
        {F(2026, 2, 1)});
    // The master presets the articles' printout on its supplier.
    auto* maestro = Abrir<TfCCOMPROV>("TfCCOMPROV", "fCCOMPROV");
    ASSERT_TRUE(maestro);
    maestro->Table1->Refresh();
    // The printout is preset from the master's current row, so the cursor must be on supplier 7
    // before the button is pressed.
    ASSERT_TRUE(maestro->Table1->FindKey({7}));
    maestro->pbImprimir_ProveedorHomologadoClick();
    TfCCOMLDH2* form = nullptr;
    // The button's handler hands back no window, so the printout is looked for by type among the
    // area's subwindows.
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* f = qobject_cast<TfCCOMLDH2*>(sub->widget()))
            form = f;
    ASSERT_TRUE(form);
    EXPECT_EQ(form->DesdeProveedor->text(), QStringLiteral("7"));
    EXPECT_EQ(form->HastaProveedor->text(), QStringLiteral("7"));
    // Opening the window consumed the preset; if it stayed, the next printout opened would start
    // on supplier 7 too.
    EXPECT_EQ(SeleccionInicialArticulosHomologados().DesdeProveedor, 0); // used once
    const QString texto = Listar(form);
    EXPECT_TRUE(texto.contains(QStringLiteral("BRIDA-1"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Brida de acero"))) << texto.toStdString();
    // A supplier with certificates and no articles is not listed.
    form->DesdeProveedor->setText(QStringLiteral("8"));
    form->HastaProveedor->setText(QStringLiteral("9"));
    // Suppliers 8 and 9 are not homologated, so this box must be ticked for the empty result to
    // come from their having no HOMOARTI rows and not from the option.
    form->NoHomologados->setChecked(true);
    Limpiar();
    EXPECT_TRUE(Listar(form).isEmpty());
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡No hay datos para listar!"))) << Lista(Mostrados());
}

} // namespace tfCCOMLDHTest
