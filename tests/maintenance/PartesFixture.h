#pragma once
// The work-report forms driven as the user drives them: opened from the
// launcher into an MDI area, cells chosen as clicked, values typed into the
// row, saved from the control panel, questions answered ahead. The company
// holds one equipment in service since 1 January 2026 with a plan of two
// operations (10: every 3 "Meses", code ENGR; 20: every 500 "Horas", code
// ACEITE, done by supplier 7), an operator with an hourly rate of 25, a
// supplier, a catalogue operation, a task of ENGR and breakdown notice 10.
// Today is Monday 15 June 2026.
#include "tests/common/MaestrosFixture.h"
#include "tests/maintenance/MantenimientoFixture.h"

#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "maintenance/TfMANTGRID.h"
#include "maintenance/TfMANTPAOP.h"
#include "maintenance/TfMANTPAUS.h"

#include <QAbstractItemModel>
#include <QToolButton>

// The search dialogs answer a fixed row and note what they were asked.
class TBusquedaPartesPrueba : public IServiciosBusqueda {
public:
    TBusquedaPartesPrueba(QStringList Respuesta, QStringList& Pedidas)
        : respuesta_(std::move(Respuesta)), pedidas_(Pedidas)
    { }
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString& Filtro,
                                             const QString&) override
    {
        pedidas_ << NombreTabla + u'|' + Filtro;
        return respuesta_;
    }

private:
    QStringList respuesta_;
    QStringList& pedidas_;
};

class PartesTest : public ProgramasEnAreaTest<MantenimientoTest> {
protected:
    void SetUp() override
    {
        MantenimientoTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        RegistrarPartesMantenimiento();

        Equipo(QStringLiteral("EQ1"), F(2026, 1, 1));
        Equipo(QStringLiteral("EQ2"), F(2026, 3, 1));
        Plan(QStringLiteral("EQ1"), 10, QStringLiteral("ENGR"), 3, QStringLiteral("Meses"));
        Sql(QStringLiteral("INSERT INTO PMEQUIPO (CodigoEquipo, NumeroOperacion, CodigoOperacion, Descripcion, "
                           "DescripcionAmpliada, Periodicidad, UnidadPeriodicidad, TipoOperacion, CodigoProveedor) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {"EQ1", 20, "ACEITE", "Cambio de aceite", "Vaciar y llenar", 500, "Horas", "Externa", 7});
        Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, TarifaHoraria) VALUES (?, ?, ?)"), {1, "Ana", 25.0});
        Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, TarifaHoraria) VALUES (?, ?, ?)"),
            {2, "Benito", 0.0});
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (?, ?)"), {7, "Talleres Norte"});
        Sql(QStringLiteral("INSERT INTO PMCODOP (CodigoOperacion, Descripcion, DescripcionAmpliada, Periodicidad, "
                           "UnidadPeriodicidad) VALUES (?, ?, ?, ?, ?)"),
            {"REVGEN", "Revisión general", "Revisar todo", 2, "Años"});
        Sql(QStringLiteral("INSERT INTO PMTAREA (CodigoOperacion, NumeroTarea, Descripcion) VALUES (?, ?, ?)"),
            {"ENGR", 10, "Limpiar engrasadores"});
        Averia(10, QStringLiteral("EQ1"), QStringLiteral("Pendiente"));
    }
    void TearDown() override
    {
        CerrarArea({"TfMANTPAOP", "TfMANTPATA", "TfMANTPAUS"});
        TfMANTPAOP::CodigoEquipoPorDefecto.clear();
        TfMANTPAUS::CodigoEquipoPorDefecto.clear();
        MantenimientoTest::TearDown();
    }

    // The grid column that shows the field.
    static int ColumnaDe(TfMANTGRID* Form, const QString& Campo)
    {
        for (int i = 0; i < Form->DBGrid1->model()->columnCount(); ++i)
            if (const auto* campo = Form->DBGrid1->CampoDeColumna(i);
                campo && campo->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // The grid's cell of that field chosen as the user clicks it (the column
    // left is checked).
    static void Celda(TfMANTGRID* Form, const QString& Campo)
    {
        QAbstractItemModel* modelo = Form->DBGrid1->model();
        const int fila = qMax(0, Form->DBGrid1->FilaActual());
        Form->SetActiveControl(Form->DBGrid1);
        Form->DBGrid1->setCurrentIndex(modelo->index(fila, ColumnaDe(Form, Campo)));
        QCoreApplication::processEvents();
    }
    static int ColumnaActual(TfMANTGRID* Form) { return Form->DBGrid1->currentIndex().column(); }
    // A value typed into the cell of the field, which is then chosen.
    static void Escribir(TfMANTGRID* Form, const QString& Campo, const QString& Valor)
    {
        Celda(Form, Campo);
        Form->Table1->FieldByName(Campo)->SetAsString(Valor);
    }
    static QString Valor(TfMANTGRID* Form, const QString& Campo)
    {
        return Form->Table1->FieldByName(Campo)->AsString();
    }
    // The rows written by the test read by an open form.
    static void Releer(TfMANTGRID* Form)
    {
        Form->Table1->Close();
        Form->Table1->Open();
        Form->Table1->Last();
    }
};
