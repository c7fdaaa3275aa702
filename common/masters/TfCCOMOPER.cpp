// The operators master (table OPERARIO) in the grid variant.
#include "common/masters/TfCCOMOPER.h"

#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"

TfCCOMOPER::TfCCOMOPER(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Rejilla, QStringLiteral("fCCOMOPER"), QStringLiteral("Maestro de Operarios"),
                        QStringLiteral("OPERARIO"), Parent)
{
    RepintarAlActivar = true;
    SeleccionarColumnaCero = true;
    // The proposed code moves on when another user took it meanwhile.
    CampoNumeracion = QStringLiteral("Codigo");
    fw::ui::TColumn codigo;
    codigo.FieldName = QStringLiteral("Codigo");
    codigo.Title = QStringLiteral("Código");
    codigo.Width = 70;
    fw::ui::TColumn nombre;
    nombre.FieldName = QStringLiteral("Nombre");
    nombre.Width = 280;
    fw::ui::TColumn usuario;
    usuario.FieldName = QStringLiteral("CodigoUsuario");
    usuario.Title = QStringLiteral("Código Usuario");
    usuario.Width = 140;
    DBGrid1->SetColumns({codigo, nombre, usuario});
    SetCampoClave(QStringLiteral("Codigo"));
    resize(560, 400);
    FormCreate();
}

void TfCCOMOPER::CompletarNuevoRegistro()
{
    // The next code is proposed; the user may type another.
    fw::dataset::TField* campo = CampoClave();
    if (!campo || !campo->IsNull() || !ModuloDatos)
        return;
    campo->SetAsInteger(ModuloDatos->ContadorLinea(Table1->TableName(), 1));
}
