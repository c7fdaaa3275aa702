// The small pieces that several files of the central data module use alike.
#include "data/TModuloDatos_Interno.h"

#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"

#include <QDateTime>
#include <QTime>

namespace fw::moduloDatos {

// Puts edited text into a record's field between Edit or Append and Post; a refused text leaves as
// an exception, so each caller chooses between cancelling the record and warning about that one
// field.
void AsignarTextoCampo(fw::dataset::TField* Campo, const QString& Texto)
{
    // An empty text skips the time reading, which could refuse it, and goes to SetAsString.
    if (TModuloDatos::EsCampoHoraDelDia(Campo) && !Texto.isEmpty()) {
        QTime hora;
        if (!fw::LeerHoraRegional(Texto, hora))
            throw fw::dataset::TDataSetError(QStringLiteral("'") + Texto + QStringLiteral("' no es una hora válida"));
        // A Time column takes the bare time; any other kind needs a date too, so 08:30 is stored
        // as 08:30 on FechaCero's date.
        Campo->SetValue(Campo->DataType() == fw::db::TColumnKind::Time
                            ? QVariant(hora)
                            : QVariant(QDateTime(fw::FechaCero().date(), hora)));
        return;
    }
    Campo->SetAsString(Texto);
}

} // namespace fw::moduloDatos
